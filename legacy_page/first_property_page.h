// CFirstPropertyPage, the legacy station page: an older form of the main page with 48 slot tiles
// (each with a progress bar, a slot-number box and a "..." button), station buttons, a "Product
// Informations" list read from .\param.ini, three card counters, a run clock and a product
// configuration list. It finds SATA tester boards with its own tester finder and keeps its own
// log folder. The application never shows it; it works when a sheet or a test creates it.
//
// Threads: everything here runs on the user-interface thread. Slot workers paint the tiles and
// progress bars directly (CColorEdit and CProgressCtrl are safe for that).
#pragma once

#include <QFont>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "legacy_page/legacy_grid_layout.h"
#include "station_flows/station_run.h"
#include "tester_link/tester_finder.h"
#include "ui/color_edit.h"
#include "ui/color_holder.h"
#include "ui/progress_ctrl.h"
#include "ui/property_page.h"
#include "ui/tester_checks.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class CIconButton;
class CShapedBitmapButton;

class CFirstPropertyPage : public CPropertyPage, public CColorHolder {
public:
    static constexpr int kSlots = 48;
    static constexpr int kTesterSlotCount = 24;

    explicit CFirstPropertyPage(QWidget* parent = nullptr);
    ~CFirstPropertyPage() override;

    // Dynamic creation: a new page made by the default constructor.
    static std::unique_ptr<CFirstPropertyPage> CreateObject();

    // The dialog initialisation; OnSetActive runs it once, before the page is first shown.
    bool OnInitDialog();
    bool OnSetActive() override;
    // Data exchange: false moves the members' values to the controls, true the controls' values
    // to the members.
    void UpdateData(bool saveAndValidate);

    // ---- Slot grid ----
    void LayoutSlotGrid();
    void LayoutEightSlots();
    void LayoutSlotGridLeftToRight();

    // ---- Tester detection, tiles, product information, counters ----
    void DetectTesters();
    void ResetSlotTiles();
    void RefreshLogo();
    void ShowProductInfo();
    void AddInfoLine(QListWidget& list, std::string text);
    void ClearInfoList(QListWidget& list);
    void OnClearRecord();
    void WriteCardCountsFile(std::string total, std::string good, std::string bad);
    bool CheckTesterFirmware(std::uint32_t driveNumber, int slot);
    bool CheckTesterUsbMode(std::uint32_t driveNumber, int slot);

    // ---- Log folder ----
    void PrepareLogFolders();
    void WriteTotalLogHeader(const std::string& totalLogPath);
    // Adds a finished sweep's per-slot result texts (entry 0 for slot 1) to the counters.
    void UpdateRunTotals(std::span<const std::string> resultTexts);
    void ShowSerialNumberRange();

    // ---- Commands ----
    void OnButtonReloadParam();
    // The Reload Param work once a file was chosen in the file dialog (nothing when cancelled).
    void ReloadParamFrom(const std::string& chosenPath);
    void OnCheckLoop();
    void OnCheckLock();
    void FillIniFileList();
    void OnDropdownComboParam();
    void OnSelchangeComboParam();
    void EnableStationButtons();
    void DisableStationButtons();
    // Rewrites a text file as Base64 lines; keeps the last line as the results-list header.
    bool EncodeFileLines(const std::string& source, const std::string& target);
    // The page's message filter: true consumes the event (Escape anywhere in the page; the release
    // of F4 or F8, which runs Initial or QC).
    bool PreTranslateMessage(QObject* watched, QEvent* event);

    // ---- Slot result buttons and run clock ----
    static constexpr int kRunClockTimer = 2;
    // Shows the result view of the slot's report (the slot's "..." button).
    void OpenSlotResult(int slot);
    // Takes the process clock the run clock counts from, when a run starts.
    void MarkRunStart();
    // The page's timer: the run clock timer shows the time since the run started.
    void OnTimer(int timerId);
    void DisableSlotResultButtons();

    // ---- Station buttons and sweeps (first_property_page_sweeps.cpp) ----
    struct StationButton;  // what tells the four buttons apart
    // Each runs its sweeps, or ends a running card monitor; refused while a sweep runs.
    void OnInitial();
    void OnQC();
    void OnPretest();
    void OnBadBlock();
    void OnAutoDetect();
    // Shuts the sweep's pool down on a waiter thread while the page keeps dispatching.
    void WaitForRunEnd();
    bool IsRunClockRunning() const;
    // A station button's press is on the call stack (its sweeps or its card monitor).
    bool PressActive() const { return m_PressActive; }
    void SetSlotEnabled(int slot, bool enabled) { m_SlotEnabled[slot] = enabled ? 1 : 0; }

    // ---- What tests and the sweeps read ----
    CTesterFinder& TesterFinder() { return m_TesterFinder; }
    CColorEdit& Tile(int slot) { return *m_SlotTile[slot - 1]; }
    CProgressCtrl& Progress(int slot) { return *m_SlotProgress[slot - 1]; }
    QLineEdit& SlotNumberBox(int slot) { return *m_SlotNumberBox[slot - 1]; }
    QPushButton& SlotResultButton(int slot) { return *m_SlotResultButton[slot - 1]; }
    QListWidget& ProductInfoList() { return *m_ProductInfoList; }
    QComboBox& ParamCombo() { return *m_ParamCombo; }
    int SlotCount() const { return m_SlotCount; }
    bool TestersReady() const { return m_TestersReady != 0; }
    int FwOutdatedMark(int slot) const { return m_FwOutdated[slot]; }
    std::int32_t TesterKind(int slot) const { return m_TesterKind[slot]; }
    std::int32_t UsbMode(int slot) const { return m_UsbMode[slot]; }
    const std::string& TesterFwVersion() const { return m_TesterFwVersion; }
    const std::string& LogFolder() const { return m_LogFolder; }
    const std::string& TotalLogPath() const { return m_TotalLogPath; }
    const std::string& ErrorLogPath() const { return m_ErrorLogPath; }
    const std::string& SNSettingPath() const { return m_SNSettingPath; }
    const std::string& ParamIniPath() const { return m_ParamIniPath; }
    const std::string& ResultsListHeader() const { return m_ResultsListHeader; }
    const std::vector<std::string>& IniFiles() const { return m_IniFiles; }
    void SetStationKind(int kind) { m_StationKind = kind; }
    void SetCountsFilePath(std::string path) { m_CountsFilePath = std::move(path); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateSlotControls();
    void CreateHiddenServerPanel();
    void ConnectHandlers();
    void ConnectSlotResultButtons();
    void ApplyGridPlan(const LegacyGridPlan& plan);
    void SetWorkFolderFromCurrentDir();
    void ShowCounters();
    void WritePcIdentity();
    void ShowCounter(int index, const std::string& text);
    TesterCheckPage TesterChecks();
    QWidget* Control(int id) const;

    // The sweeps (first_property_page_sweeps.cpp).
    void ConnectStationButtons();
    enum class SweepEnd { Ran, RanWithoutSlot, PassEnds, PressEnds };
    void RunStationPress(const StationButton& button);
    bool EndCardMonitor(const StationButton& button, bool repeatMode);
    bool PassPressChecks();
    SweepEnd RunSweep(const StationButton& button, bool autoDetect, bool repeatMode);
    std::vector<StationRunSlot> SweepSlots(const StationButton& button) const;
    bool StartSweepJobs(std::int32_t jobMode, const std::vector<StationRunSlot>& slots,
                        bool resetRunState);
    void RunCardMonitor(const StationButton& button);
    void ShowButtonIdle(const StationButton& button);
    void StartRunClock(const char* text);
    void StopRunClock();

    // The sweeps' pool with one worker per slot taking part, the 24 critical sections the jobs
    // share, the per-slot job states and the per-slot result texts.
    CStationRun m_Run;
    CTesterFinder m_TesterFinder;
    std::string m_CurrentDir;

    std::array<CColorEdit*, kSlots> m_SlotTile{};
    std::array<CProgressCtrl*, kSlots> m_SlotProgress{};
    std::array<QLineEdit*, kSlots> m_SlotNumberBox{};
    std::array<QPushButton*, kSlots> m_SlotResultButton{};
    std::array<std::string, kSlots> m_SlotNoText;

    // Per slot, indexed by the slot number (entry 0 unused).
    std::array<int, kSlots + 1> m_FwOutdated{};
    std::array<std::int32_t, kSlots + 1> m_TesterKind{};
    std::array<std::int32_t, kSlots + 1> m_UsbMode{};
    std::array<std::uint8_t, kSlots + 1> m_SlotEnabled{};

    int m_SlotCount = 0;
    std::string m_ParamIniPath;
    std::array<QLineEdit*, 3> m_CounterEdits{};  // Total, Good, Bad
    int m_TestersReady = 0;
    std::string m_TesterFwVersion;
    int m_TesterSlots = kTesterSlotCount;
    std::string m_SNSettingPath;
    std::string m_LogFolder;
    std::string m_TotalLogPath;
    std::string m_ErrorLogPath;
    int m_StationKind = 0;
    int m_IniFileCount = 0;
    std::vector<std::string> m_IniFiles;
    std::string m_ParamFileName;
    std::uint8_t m_LockStaysDisabled = 0;
    std::uint8_t m_ShowSerialNumber = 0;
    std::uint8_t m_AutoDetect = 0;
    std::string m_ResultsListHeader;
    std::string m_CountsFilePath;
    bool m_DialogInitialised = false;
    std::uint32_t m_RunStartClock = 0;
    bool m_PressActive = false;
    // The Auto Detect box as the jobs read it from their workers.
    std::atomic<bool> m_AutoDetectTicked{false};
    QTimer* m_RunClockTimer = nullptr;

    QLineEdit* m_TotalCountEdit = nullptr;
    QLineEdit* m_GoodCountEdit = nullptr;
    QLineEdit* m_BadCountEdit = nullptr;
    QLineEdit* m_SerialNumberEdit = nullptr;
    QListWidget* m_ProductInfoList = nullptr;
    CIconButton* m_ReloadParamButton = nullptr;
    CIconButton* m_InitialButton = nullptr;
    CIconButton* m_BadBlockButton = nullptr;
    CIconButton* m_ClearRecordButton = nullptr;
    CIconButton* m_PretestButton = nullptr;
    CIconButton* m_QCButton = nullptr;
    CIconButton* m_TimeButton = nullptr;
    QCheckBox* m_AutoDetectCheck = nullptr;
    QCheckBox* m_LoopCheck = nullptr;
    QCheckBox* m_LockCheck = nullptr;
    QComboBox* m_ParamCombo = nullptr;
    CShapedBitmapButton* m_LogoButton = nullptr;
    CShapedBitmapButton* m_DetectButton = nullptr;
    CColorEdit* m_StatusEdit = nullptr;
    QFont m_TimeFont;
};
