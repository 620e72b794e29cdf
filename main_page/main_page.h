// CPropertyPage_VLMP, the "Main Function" page: the operator's working screen. It shows up to 24
// slot tiles with their number buttons and progress bars, the yield counters, the setup panel of
// the active product configuration, the configuration list and the station's settings controls.
// It owns what a run shares (tester finder, slot tables, per-slot identify records) and prepares
// the station log folders.
//
// Threads: everything runs on the user-interface thread, except what MainPageLink allows from
// the disk-arrival threads (SetIdentifyDriveNumber, StartSlotIdentify, PostToPage) and what slot
// workers do to the tiles and progress bars (CColorEdit and CProgressCtrl are safe for that).
#pragma once

#include <QFont>
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "station_flows/slot_identify.h"
#include "station_flows/station_run.h"
#include "tester_link/disk_arrival.h"
#include "tester_link/main_page_link.h"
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

class CPropertyPage_VLMP : public CPropertyPage, public CColorHolder, public MainPageLink {
public:
    static constexpr int kSlotLabels = 48;
    static constexpr int kIdentifyRecords = 48;

    explicit CPropertyPage_VLMP(QWidget* parent = nullptr);
    ~CPropertyPage_VLMP() override;

    // The page's dialog initialisation; runs once, when the page first becomes active.
    bool OnInitDialog();
    bool OnSetActive() override;
    void FindMinimumSize() override;
    // [Main Function] caption of a control in the operator's language; sets the control's text.
    QString LoadCaption(int controlId);

    // Product configuration list.
    void ListParamIniByFlashId();
    void OnSelchangeParamIni();
    void OnDropdownParamIni();
    void OnLockIni();

    // Reload, setup panel, layout, counters.
    void ReloadStationContext();
    void ShowSetupInfo();
    void LayoutMainPage();
    void OnResetCounters();

    // Station log folders.
    void PrepareStationLogs();

    // Settings controls of the right-hand column and the top band.
    void OnSelchangeSlotCount();
    void OnSelchangeStation();
    void OnSelchangeCapacity();
    void OnChangeFlashIdMask();
    void FillFlashMapCombos();
    void OnSelchangeFlashTypeFile();
    void OnSelchangeFlashCeType();
    void OnKeepSn();
    void OnShort();
    void OnCopyButton();
    void OnErrorList();
    void OnMappingCheckBox(int controlId);

    // The page's timers 3 to 6.
    void OnTimer(int timerId);

    // ---- Scan, Start and the run (main_page_scan.cpp, main_page_run.cpp) ----
    void OnScan();
    void OnStart();
    // Adds a finished loop's per-slot result texts (entry 0 for slot 1) to the yield counters.
    void UpdateRunTotals(const std::vector<std::string>& resultTexts);
    bool CheckTesterFirmware(int driveNumber, int slot);
    bool CheckTesterUsbMode(int driveNumber, int slot);
    void StartAllSlotIdentify();
    // Start is on the stack: a run goes on or is still closing.
    bool IsRunActive() const { return m_RunActive; }
    // A run or a Scan goes on, or a drive the Scan found is still being identified.
    bool IsWorking() const override { return m_RunActive || m_ScanActive || IdentifyPending(); }
    std::string CloseWhileWorkingQuestion() const override;
    // No Start, Scan or identify begins any more; a run ends after its current loop. The tiles
    // of drives still being identified say that the window waits for them.
    void OnSheetClosing() override;
    const std::string& TesterFirmwareText() const { return m_TesterFwText; }

    // ---- Slot buttons, Space key and serial numbers (main_page_slots.cpp) ----
    void OpenSlotReport(int slot);
    // The slot's report file in the station's log folder, as a run writes it now.
    std::string SlotReportPath(int slot) const;
    void OnSpaceAccelerator();
    void OnSnSetting();

    // MainPageLink.
    platform::SlotTile& SlotTileAt(int index) override;
    platform::ProgressBar& SlotProgressAt(int index) override;
    platform::ColorRef GrayTextColor() const override;
    CTesterFinder& TesterFinder() override { return m_TesterFinder; }
    void SetIdentifyDriveNumber(int port, std::uint8_t driveNumber) override;
    bool StartSlotIdentify(int port) override;
    void SetPageTimer(int timerId, std::uint32_t periodMs) override;
    void KillPageTimer(int timerId) override;
    bool PageWindowExists() const override;
    void PostToPage(std::function<void()> work) override;

    // What the station log preparation selected.
    const std::string& LogRoot() const { return m_LogRoot; }
    const std::string& TotalLogPath() const { return m_TotalLogPath; }
    const std::string& ErrorLogPath() const { return m_ErrorLogPath; }
    const std::string& SerialNumberFilePath() const { return m_SerialNumberFilePath; }
    int StationNumber() const { return m_Station; }
    int SlotCount() const { return m_SlotCount; }
    bool IsTimerRunning(int timerId) const;
    CColorEdit& Tile(int index) { return *m_SlotTiles[index]; }
    // The last probe of the drives' flash IDs (the Scan fills these).
    void SetProbedFlash(const std::string& id, int count, bool done);
    SlotIdentifyRecord IdentifyRecord(int index) const;
    void SetIdentifyRecord(int index, const SlotIdentifyRecord& record);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void CreateSlotControls();
    void ConnectHandlers();
    void ApplyCaptions();
    void LoadStartupSettings();
    // The station list and the "%s Mode" label show the page's station.
    void ShowStation();
    // When the station setting no longer names the page's station (changed outside the page),
    // the page takes it up: station, panel, logs, counters. True when it changed.
    bool FollowStationSetting();
    // At every start, before the reload: the stored configuration that MPToolSetting.ini's
    // IniFilePath names replaces param.ini when it is a product configuration; a missing or
    // spoiled one, and a spoiled param.ini or MPToolSetting.ini with none to restore, are said
    // in one box naming the files.
    void RestoreConfiguredProductFile();
    // The list shows that stored configuration as its current entry (none when it lists none).
    void SelectConfiguredEntry();
    void FillStationList();
    void FillCapacityList(const std::vector<int>& sizes);
    // FindEntryByPrefix over the list's entries.
    static int FindListEntry(const QComboBox* list, const std::string& text);
    void SelectStoredCapacity();
    void ShowYieldCounters();
    void WritePcMacAddress();
    void ApplyLayout(int id, const struct ControlRect& rect);
    void ApplySlotGrid();
    // The page font (Arial), narrowed where the machine's face for it would cut a caption the
    // layout gives a fixed width.
    QFont FittedPageFont() const;
    // The page font for a control `width` wide: narrowed where the control's share of a narrow
    // page is short of its caption.
    QFont FontToFit(const QWidget& control, int width) const;
    // The smallest page on which the layout's controls are clear of each other and wide enough
    // for their captions; the sheet scrolls a smaller page.
    void KeepMinimumSize();
    void ShowIdentifyTexts();
    void StartIdentifyWorker(int port);
    // devicenum entries 0 to 24 of the page's finder, read under the port mapping's lock.
    std::array<std::uint32_t, 25> DriveNumbers();
    void JoinIdentifyWorkers(bool finishedOnly);
    bool IdentifyPending() const;
    void BlinkCustomModeLabel();
    QWidget* Control(int id) const;

    // The run (main_page_run.cpp, main_page_scan.cpp, main_page_slots.cpp).
    // While another page works on the drives or the configuration (a read-out, a configuration
    // write), Start and Scan say the station is busy and begin nothing (true).
    bool StationBusyRefuses();
    bool PassStartChecks(int station);
    // The station's logs must take the run's records: prepared again when the results list is
    // missing, then a write tried; a full or read-only disk is said and the run refused.
    bool StationLogsReady();
    void PrepareRunFolders();
    // One loop: false when the pool could not start.
    bool RunLoop(int station);
    void ShowRunClock();
    void OnRunClockTimer();
    void EnableStartAndScan(bool enable);
    void EnableSettingsControls(bool enable);
    void ShowSerialNumberSetting();
    std::string SerialNumberSettingsPath();
    std::vector<StationRunSlot> RunSlots(bool firstOnly);
    void ScanTesters();
    void ScanBridges();
    void ProbeFlashIds();
    TesterCheckPage TesterChecks();
    void ConnectRunHandlers();

    CTesterFinder m_TesterFinder;
    std::unique_ptr<CDiskArrival> m_DiskArrival;

    std::array<CColorEdit*, 32> m_SlotTiles{};
    std::array<QPushButton*, 32> m_SlotButtons{};
    std::array<CProgressCtrl*, 32> m_SlotProgress{};
    std::array<std::string, kSlotLabels> m_SlotLabels;
    std::array<std::int32_t, 49> m_SlotState{};
    std::array<std::uint8_t, 49> m_SlotEnabled{};
    // The report each tile's result dialog follows: the report of the run that wrote the tile,
    // none ("") while the tile shows what a Scan found; unset before either, the slot's report
    // in the station's log folder.
    std::array<std::optional<std::string>, 32> m_TileReports{};

    CColorEdit* m_IniLabel = nullptr;
    CColorEdit* m_StationLabel = nullptr;
    CIconButton* m_RunClock = nullptr;
    QLineEdit* m_PassCount = nullptr;
    QLineEdit* m_FailCount = nullptr;
    QLineEdit* m_TotalCount = nullptr;
    QComboBox* m_ParamIniList = nullptr;
    QCheckBox* m_LockIni = nullptr;
    QListWidget* m_SetupDetail = nullptr;
    QComboBox* m_SlotCountList = nullptr;
    QComboBox* m_StationList = nullptr;
    QComboBox* m_CapacityList = nullptr;
    QComboBox* m_FlashTypeFileList = nullptr;
    QComboBox* m_FlashCeTypeList = nullptr;
    QLineEdit* m_FlashIdMask = nullptr;
    QLineEdit* m_SerialNumberBox = nullptr;
    QLineEdit* m_ModelNameBox = nullptr;
    QLabel* m_CustomModeLabel = nullptr;

    std::string m_LogRoot;
    std::string m_TotalLogPath;
    std::string m_ErrorLogPath;
    std::string m_SerialNumberFilePath;
    std::string m_SourceLabel;
    std::string m_NetCardId;
    int m_Station = 0;
    int m_SlotCount = 8;
    std::uint32_t m_RunStartTime = 0;
    bool m_Initialised = false;
    bool m_DialogInitialised = false;
    bool m_FirstLayoutDone = false;
    bool m_Destroyed = false;

    std::map<int, std::array<int, 3>> m_MinimumLooks;  // what the minimum size was found for
    QFont m_PageFont;
    QFont m_CustomModeFont;

    // The configuration list and the last flash-ID probe.
    std::string m_ProbedFlashId;
    int m_ProbedFlashCount = 0;
    bool m_FlashProbeDone = false;

    mutable std::mutex m_IdentifyLock;
    std::array<SlotIdentifyRecord, kIdentifyRecords> m_IdentifyRecords{};
    int m_IdentifyTicks = 0;
    // Identify workers; each sets its flag when it has written its record back.
    struct IdentifyWorker {
        int port = 0;
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<IdentifyWorker> m_IdentifyWorkers;

    std::map<int, QTimer*> m_Timers;

    // The run and the Scan's tester checks.
    std::unique_ptr<CStationRun> m_Run;
    bool m_RunActive = false;
    bool m_ScanActive = false;
    bool m_SheetClosing = false;
    bool m_SingleSlotRequest = false;
    bool m_SingleSlotPosted = false;
    int m_OccupiedCount = 0;
    int m_SlotLimit = 24;
    std::array<std::int32_t, 25> m_FwCheckFlags{};
    std::array<std::int32_t, 25> m_UsbCheckFlags{};
    std::array<std::int32_t, 25> m_TesterKinds{};
    std::array<std::int32_t, 25> m_UsbModes{};
    std::string m_TesterFwText;
};

// The close question while only the Scan's identify of the drives goes on (Yes and No).
inline constexpr char kCloseWhileIdentifyingQuestion[] =
    "The station is still reading the drives the Scan found (their size and identity).\n\n"
    "Yes: the window closes by itself when every drive has answered; a drive that does not "
    "answer keeps it open until its command times out.\n"
    "No: the window stays open.";
// What the tile of a drive still being identified shows once the window is asked to close.
inline constexpr char kClosingWaitTileText[] = "Closing*Waiting for*this drive to*answer";

// What Start says when the station setting changed outside the page since the page showed it.
inline constexpr char kStationChangedText[] =
    "The station was changed outside this page: it is now %s.\r\nThe page shows it now; press "
    "Start again to run %s.";

// The index of the configuration list's entry chosen last (one per process); -1 for none.
extern int gParamIniChosenIndex;
