// The Set Param page's logic without widgets: the edit lock, the station layout and the
// controller and burn-in dependencies, the page's small handlers, the firmware image pickers and
// checks, and the flash list. It works on the page's controls through SetParamControls and
// reports through the platform's message boxes; CThirdPropertyPage
// (set_param/third_property_page.h) owns one and adds the widgets, the file dialogs and the
// password dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "set_param/mp_bin_check.h"
#include "set_param/set_param_controls.h"
#include "tester_link/tester_finder.h"

class CSlotDevice;

class SetParamLogic {
public:
    // Station numbers (the Test Station list position is the station).
    enum Station { kEraseAll, kRDT, kRDTResult, kMP, kReMP, kEraseMP, kQC, kUpdateFW };
    static constexpr int kBR6120ControllerKind = 11;

    explicit SetParamLogic(SetParamControls& controls) : m_Controls(controls) {}

    // ---- Edit lock and station layout ----
    // Editing on after the password was accepted (or there is no password file).
    void BeginEditing();
    // Whether leaving the page asks "Exit without saving?".
    bool HasUnsavedEdits() const { return m_EditMode && !m_Saved; }
    // Leaving with OK to "Exit without saving?", or the end of a save: locked again.
    void EndEditing();
    void SetEditButtons(bool enable, bool relayout);
    void OnStationChange();
    void ApplyStationLayout(int station);
    void OnControllerChange();
    void OnSelfBurnInPreTest();
    void OnCheckSelfBurnInTable();
    void EnablePageControls(bool enable);

    // ---- Small handlers ----
    void OnFwVersionChar(int listId);
    void OnUseSameSerialNum();
    void OnScanBarCode();
    void OnSataSpeedChange();
    void OnDeviceTypeChange();
    void OnSetSsdSize();
    void OnBoardTypeChange();
    void OnChCeMapEnable();
    // Sets m_FlashMaker from the JEDEC maker code; false (and a message line) for another code.
    bool SetFlashMakerName(std::uint8_t makerCode, std::uint8_t deviceCode);

    // ---- Firmware images ----
    // A picker after its file dialog: `chosenPath` is the file chosen, none when cancelled (then
    // nothing is checked and nothing changes).
    void PickMpBin(const std::optional<std::string>& chosenPath);
    void PickBurnInBin(const std::optional<std::string>& chosenPath);
    // The MP image check before the configuration is written.
    bool CheckMpBinFile() const;

    // ---- Flash list ----
    void BuildFlashList(const std::string& imagePath, bool listAll, const std::string& idFilter);
    void OnFlashSelChange();
    void OnManual();

    // ---- Message list ----
    void AppendMessage(const std::string& text);
    void ClearMessages();

    // ---- The configuration file: writer, reader, card read-out and the three actions ----
    // What the written file starts from: the file the Path field names, the active configuration
    // (Save as) or nothing (Create Ini).
    enum class IniSeed { kTarget, kActive, kEmpty };
    // Writes the page into the file the Path field names, through a copy beside it that replaces
    // it only when every write took; false when it stopped ("Flash Unknown !!", after the station
    // and serial-number settings it writes first) or a write failed (shown; the file as it was).
    bool WriteParamIni(IniSeed seed = IniSeed::kTarget);
    // Loads the page from the file gParamIniPath names.
    void ReadParamIni();
    // Reads the first drive that answers on a tester into the page; false when none did.
    bool ReadCardInfo();
    bool DetectTesters();
    void OnCreateIni();
    void OnSaveIni();
    // `chosenPath`: the file the Save dialog gave, none when cancelled.
    void OnSaveIniAs(const std::optional<std::string>& chosenPath);
    void OnDevslpControl();
    void OnSataSpeedEnable();
    // While a run is busy the writing and detecting actions refuse with a message (true).
    bool RunBusyRefuses() const;

    // ---- Flash detection ----
    void OnDetect();
    void OnDetectId();
    // The right-button double click: shows or hides "Detect ID".
    void ToggleDetectId();

    // The configuration values the actions take from the controls and the writer writes.
    std::string m_WorkingNo;
    std::string m_ModelName;
    std::string m_StartSN;
    std::string m_ControllerType;
    int m_SetSSDSizeGB = 0;
    int m_DDRSizeMB = 0;
    int m_KeyInCapacityMB = 0;
    bool m_CheckBurnInMark = false;
    bool m_ForceToErase = false;
    bool m_DevslpPower = false;
    std::string m_SerialNum;
    std::string m_SerialNumEnd;
    std::string m_SerialNumMask;
    int m_SerialNumLength = 0;
    bool m_SerialNumAddDate = false;
    int m_SerialNumDateType = 0;
    int m_SerialNumDatePos = 0;
    std::string m_SNSettingFile;
    bool m_WriteFailed = false;  // a write of the running WriteParamIni did not take
    // The testers and drives the card read-out and the flash detection find.
    CTesterFinder m_TesterFinder;
    bool m_DetectIdShown = false;

    // Page state (the configuration values themselves belong to the param.ini reader/writer).
    bool m_EditMode = false;
    bool m_Saved = false;
    int m_Station = 0;
    int m_StationSel = 0;
    bool m_IsBR6120 = false;
    int m_ControllerKind = 0;
    int m_SataSpeed = 0;
    std::string m_SSDSize;
    std::string m_FWVersion;
    std::string m_BurnInFWVersion;
    bool m_UltraMLC = false;
    bool m_BurnInPreTest = false;
    std::string m_MPBinCode;
    std::string m_RDTBinCode;
    std::uint32_t m_PramSize = 0;
    std::uint32_t m_NormalSize = 0;
    // The flash values the flash list selection gives.
    std::string m_FlashType;
    std::string m_FlashMaker;
    int m_FlashCapacityMB = 0;
    int m_FlashCount = 0;
    std::string m_FlashID;

private:
    void ShowAll(std::initializer_list<int> ids, bool shown);
    void EnableAll(std::initializer_list<int> ids, bool enabled);
    void ShowBurnInGroup(bool shown);
    void ShowRdtGroup(bool shown);
    void ApplyStationChanges(int station);
    // The two channel groups and their sixteen CE boxes.
    void EnableCeMap(bool enabled);
    void ApplyControllerStations();
    // A picker's checks of the chosen file; a failure is shown, empties the path and its field
    // and disables the writing buttons.
    bool PickImage(mpbin_check::ImageRole role, const std::optional<std::string>& chosenPath,
                   std::string& path, int field);

    // The writer's parts, in the order it runs them.
    // `file` is the copy being written, `target` the file it becomes.
    void WriteStationAndSerialSettings(const std::string& file, const std::string& target);
    bool WriteFlashInfo(const std::string& target);
    void WriteDeviceInfo(const std::string& target);
    void WriteOptions(const std::string& target, const std::string& stationSection);
    void WriteRdtAndOthers(const std::string& target, const std::string& stationSection);
    // The reader's parts.
    void ReadDeviceAndFlash(const std::string& param);
    void ReadOptions(const std::string& param, const std::string& stationSection);
    void ReadSerialNumberSettings();
    void ReadStationLayout();
    // The selected item of a list whose text may be typed, selected again as the writer sees it.
    int SelectListByText(int id);
    // A list's position, its first item when none is selected.
    int ListPosOrFirst(int id) const;
    // The three actions' common parts.
    void BeginAction();
    void EndAction(bool unlock);
    void TakeActionFields();
    void FinishSave();
    // Save and Save as: the checks, the lock and the fields; then the write with its messages.
    bool PrepareSave();
    bool WriteSaved(IniSeed seed = IniSeed::kTarget);
    // Saved file into the active configuration, atomically; false (shown, page unlocked) when it
    // cannot be written.
    bool MakeActive(const std::string& saved);
    // The message list and a message box say that `file` could not be written.
    void ReportWriteFailed(const std::string& file);
    int FirstMappedDrive(bool byDevicePath);
    // Detect and Detect ID: `button` off, the first mapped drive's context for the page's station;
    // null (and the button on again) when no drive was found.
    std::unique_ptr<CSlotDevice> StartDetection(int button, bool byDevicePath);
    // The device's failure: its message in the list, the context gone, "Device Get Info
    // Failed!!!", the button on again.
    void DetectionFailed(std::unique_ptr<CSlotDevice>& device, int button);

    SetParamControls& m_Controls;
};
