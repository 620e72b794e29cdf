// The Set Param page's logic without widgets: the edit lock, the station layout and the
// controller and burn-in dependencies, the page's small handlers, the firmware image pickers and
// checks, and the flash list. It works on the page's controls through SetParamControls and
// reports through the platform's message boxes; CThirdPropertyPage
// (set_param/third_property_page.h) owns one and adds the widgets, the file dialogs and the
// password dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "set_param/mp_bin_check.h"
#include "set_param/param_ini_content.h"
#include "set_param/set_param_controls.h"
#include "tester_link/tester_finder.h"

class CSlotDevice;
struct ParamIniWriteResult;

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
    using IniSeed = ::IniSeed;
    // Runs a configuration write: `write` off the window's thread, then `done` on it. The page
    // gives one over its worker; without one both run at once, in order.
    using WriteRunner =
        std::function<void(std::function<void()> write, std::function<void()> done)>;
    void SetWriteRunner(WriteRunner runner) { m_WriteRunner = std::move(runner); }
    // True from the start of an action's write until its end has run on the window's thread,
    // the box that says the end included.
    bool IsWriting() const { return m_Writing; }
    // The operator has confirmed closing the window: a write under way ends without its success
    // being shown (a failure is still said), so the window closes when it has ended.
    void OnWindowClosing() { m_WindowClosing = true; }
    // The page's configuration as the writer writes it, taken from the fields and the controls
    // (the lists whose text may be typed are selected again, an out-of-range fixed temperature is
    // unchecked; the flash fields and the serial-number defaults are set).
    ParamIniContent TakeParamIniContent(IniSeed seed);
    // Writes the page into the file the Path field names at once (ParamIniWriter); false when it
    // stopped ("Flash Unknown !!", after the station and serial-number settings it writes first)
    // or a write failed (shown, naming the file; the configuration as it was).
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
    // While a run is busy, or the station check says another page works on the drives or the
    // configuration, the writing and detecting actions refuse with a message (true).
    bool RunBusyRefuses() const;
    void SetStationBusyCheck(std::function<bool()> busy) { m_StationBusy = std::move(busy); }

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

    // The parts of TakeParamIniContent.
    void TakeFlash(ParamIniContent& content);
    void TakeDeviceAndOptions(ParamIniContent& content);
    void TakeRdtAndOthers(ParamIniContent& content);
    // A field's trimmed text as a decimal number.
    int TrimmedNumber(int id) const;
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
    // Save and Save as: the checks, the lock and the fields; then the write, with the saved file
    // made the active one when `makeActive`.
    bool PrepareSave();
    void StartSave(IniSeed seed, bool makeActive);
    // Writes `content` through the write runner; `done` gets the result on the window's thread.
    void StartWrite(ParamIniContent content, bool makeActive,
                    std::function<void(const ParamIniWriteResult&)> done);
    // The end of an action's write: the animation gone, "Create config. ini file OK." and the
    // written `target` opened when asked; false, the page unlocked and the reason shown, when the
    // write stopped or the active configuration did not take the saved one.
    bool EndWrite(const ParamIniWriteResult& result, const std::string& target);
    // Why a write stopped: "Flash Unknown !!", or the files that could not be written.
    void ReportStop(const ParamIniWriteResult& result);
    // The message list and a message box say that `files` could not be written.
    void ReportWriteFailed(const std::vector<std::string>& files);
    int FirstMappedDrive(bool byDevicePath);
    // Detect and Detect ID: `button` off, the first mapped drive's context for the page's station;
    // null (and the button on again) when no drive was found.
    std::unique_ptr<CSlotDevice> StartDetection(int button, bool byDevicePath);
    // The device's failure: its message in the list, the context gone, "Device Get Info
    // Failed!!!", the button on again.
    void DetectionFailed(std::unique_ptr<CSlotDevice>& device, int button);

    SetParamControls& m_Controls;
    WriteRunner m_WriteRunner = [](std::function<void()> write, std::function<void()> done) {
        write();
        done();
    };
    bool m_Writing = false;
    bool m_WindowClosing = false;
    std::function<bool()> m_StationBusy;
};
