// Which settings each station shows, enables and forces; the controller-type defaults and the
// burn-in dependencies that complete the layout.
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"

using namespace set_param_ids;

namespace {

// kSsdSize and kSsdSizeUnit are not part of the group: they follow the tick of kSetSsdSize, while
// the group follows the station.
constexpr int kCapacityGroup[] = {kCapacityLabel, kCapacity,    kCapacityUnit, kDdrSizeLabel,
                                  kDdrSize,       kDdrSizeUnit, kSetSsdSize};
// The version-list positions of the letters and the dot that the defaults select.
constexpr int kLetterM = 22;
// OnCheckSelfBurnInTable compares the first firmware version list with this position, while
// kLetterM and kDot are selected as defaults. All three hold only as long as the version lists
// keep their order of entries.
constexpr int kLetterC = 12;
constexpr int kDot = 36;

// The three stations share one set of layout changes; where one of them differs, the callers
// compare with that single station.
bool IsMpStation(int station) {
    return station == SetParamLogic::kMP || station == SetParamLogic::kReMP ||
           station == SetParamLogic::kEraseMP;
}

}  // namespace

// Visibility and enabling are independent: a control can be shown and disabled, or enabled while
// hidden, so a layout sets both where both matter.
void SetParamLogic::ShowAll(std::initializer_list<int> ids, bool shown) {
    for (const int id : ids) {
        m_Controls.Show(id, shown);
    }
}

void SetParamLogic::EnableAll(std::initializer_list<int> ids, bool enabled) {
    for (const int id : ids) {
        m_Controls.Enable(id, enabled);
    }
}

// The kBurnInVersionLists do not belong to this group. ApplyStationLayout hides them separately,
// and showing the group does not bring them back.
void SetParamLogic::ShowBurnInGroup(bool shown) {
    ShowAll({kBurnInGroup, kBurnInBinLabel, kBurnInBin, kBurnInBinLoad}, shown);
}

// Called for the station, for the pre-test tick and for the controller change, so the call that
// runs last decides whether the group is seen.
void SetParamLogic::ShowRdtGroup(bool shown) {
    ShowAll({kRdtGroup, kTestingCycle, kTestingLoops, kTestingLoopUnit, kSlcTestingCycle,
             kSlcTestingLoops, kSlcTestingLoopUnit, kEccLabel, kEccList, kSlcEccLabel, kSlcEccList},
            shown);
}

// Works in two passes: first a baseline that is the same for each station, then the differences
// from ApplyStationChanges. The baseline undoes what an earlier station showed, so a control that
// a station newly shows must also be hidden here, or it stays on the page after a change of
// station.
void SetParamLogic::ApplyStationLayout(int station) {
    m_Controls.Enable(kWorkingOrder, true);
    m_Controls.Enable(kModelName, false);
    EnableAll({kSerialNum, kSerialNumButton}, true);
    m_Controls.Enable(kControllerList, false);
    ShowAll({kDeviceTypeLabel, kDeviceTypeList}, true);
    // Shown again by ApplyStationChanges for the stations from kEraseAll to kQC, except kEraseAll
    // itself; a station outside that range keeps the capacity hidden.
    for (const int id : kCapacityGroup) {
        m_Controls.Show(id, false);
    }
    ShowAll({kSsdSize, kSsdSizeUnit}, false);
    ShowAll({kSataSpeedLabel, kSataSpeedList, kSataSpeedBox}, true);
    EnableAll({kSataSpeedLabel, kSataSpeedList, kSataSpeedBox}, false);
    m_Controls.Show(kUsePartialSize, true);
    ShowAll({kOnlyUpgradeIc,
             kUseSameSerialNum,
             kForceToErase,
             kPutThermalSensor,
             kSelfBurnInPreTest,
             kCheckBurnInMark,
             kIndustrialCheck,
             kCheckSelfBurnInTable,
             kFlashClk200,
             kDisableSmartC4,
             kDisableSmartC7,
             kResetSmart,
             kSkipSdr,
             kFixedTemperature,
             kTemperature,
             kDisableSmartC2,
             kKeepRdtResult,
             kEnableSsc,
             kMaxBadLabel,
             kMaxBadList,
             kRdtMaxBadLabel,
             kRdtMaxBadList,
             kFlashInterfaceLabel,
             kFlashInterfaceList,
             kBoardTypeLabel,
             kBoardTypeList,
             kMaxCapacityLabel,
             kMaxCapacityList,
             kMinCapacityLabel,
             kMinCapacityList,
             kBurnInVersionLabel,
             kFwNameLabel,
             kFwName},
            false);
    for (const int id : kBurnInVersionLists) {
        m_Controls.Show(id, false);
    }
    ShowBurnInGroup(false);
    ShowRdtGroup(false);
    // QC replaces this caption with an alternative one, so the plain caption is loaded again
    // before the station's changes are applied.
    m_Controls.LoadCaption(kCheckSelfBurnInTable, 0);
    m_Controls.LoadCaption(kRdtGroup, 0);
    ApplyStationChanges(station);
}

// The station's changes to the baseline; UpdateFW and any other position keep the baseline.
void SetParamLogic::ApplyStationChanges(int station) {
    // This test, and the one with kRDTResult below, rely on the numeric order of the station
    // values. A station added or moved in that order changes which branches it takes.
    if (station < kEraseAll || station > kQC) {
        return;
    }
    const bool mpStation = IsMpStation(station);
    if (station == kRDT) {
        // The handler reads the box, so the tick has to be set first. It also shows the burn-in
        // and RDT groups and selects the burn-in version defaults. It looks at m_Station, not at
        // the argument, so m_Station should already hold the new station.
        m_Controls.SetCheck(kSelfBurnInPreTest, true);
        OnSelfBurnInPreTest();
    }
    if (station <= kRDTResult || station == kQC) {
        EnableAll({kSerialNum, kSerialNumButton}, false);
    }
    if (mpStation || station == kQC) {
        m_Controls.Enable(kModelName, true);
    }
    if (station == kEraseAll) {
        ShowAll({kDeviceTypeLabel, kDeviceTypeList}, false);
    } else {
        for (const int id : kCapacityGroup) {
            m_Controls.Show(id, true);
        }
        // The size field appears only while its check box is ticked, so the tick left from before
        // decides it here.
        ShowAll({kSsdSize, kSsdSizeUnit}, m_Controls.IsChecked(kSetSsdSize));
    }
    if (station == kEraseAll || station == kRDTResult) {
        m_Controls.Show(kUsePartialSize, false);
    }
    if (station != kRDTResult && station != kQC) {
        m_Controls.Show(kForceToErase, true);
    }
    // "Do Self_BurnIn PreTest": shown and disabled on RDT and the MP stations, checked on RDT only.
    if (station == kEraseAll || station == kQC) {
        m_Controls.SetCheck(kSelfBurnInPreTest, false);
    } else {
        // RDTResult takes this branch too: the box is shown, disabled and unticked there.
        m_Controls.Show(kSelfBurnInPreTest, true);
        m_Controls.Enable(kSelfBurnInPreTest, false);
        m_Controls.SetCheck(kSelfBurnInPreTest, station == kRDT);
    }
    if (station == kRDT) {
        ShowBurnInGroup(true);
        ShowRdtGroup(true);
        ShowAll({kSkipSdr, kRdtMaxBadLabel, kRdtMaxBadList}, true);
    }
    if (station != kEraseAll && station != kQC) {
        ShowAll({kMaxBadLabel, kMaxBadList}, true);
    }
    if (station == kRDT || mpStation) {
        ShowAll({kFlashInterfaceLabel, kFlashInterfaceList, kBoardTypeLabel, kBoardTypeList}, true);
    }
    if (mpStation) {
        ShowAll({kUseSameSerialNum, kPutThermalSensor, kEnableSsc, kMaxCapacityLabel,
                 kMaxCapacityList, kMinCapacityLabel, kMinCapacityList},
                true);
        ShowAll(
            {kDisableSmartC4, kDisableSmartC7, kResetSmart, kDisableSmartC2, kFwNameLabel, kFwName},
            true);
        // The baseline hides these controls but does not enable them, so showing them alone could
        // leave them greyed from an earlier state.
        EnableAll(
            {kDisableSmartC4, kDisableSmartC7, kResetSmart, kDisableSmartC2, kFwNameLabel, kFwName},
            true);
    }
    // "Check Self_BurnIn Table": checked on MP only; shown and disabled on RDT and the MP
    // stations; on QC it keeps its hidden state with the burn-in-mark caption.
    m_Controls.SetCheck(kCheckSelfBurnInTable, station == kMP);
    if (station == kRDT || mpStation || station == kQC) {
        m_Controls.Enable(kCheckSelfBurnInTable, false);
    }
    if (station == kRDT || mpStation) {
        m_Controls.Show(kCheckSelfBurnInTable, true);
    }
    // Has to come after the baseline, which loads the plain caption into the same control.
    if (station == kQC) {
        m_Controls.LoadCaption(kCheckSelfBurnInTable, kAltCheckPCBurnInMark);
    }
    // "Check && Keep RDT result": ReMP keeps its state.
    if (station == kReMP || station == kEraseMP) {
        m_Controls.Show(kKeepRdtResult, true);
    }
    // EraseMP shows the box as well but starts with it unticked; on ReMP the tick from before
    // survives the change of station.
    if (station != kReMP) {
        m_Controls.SetCheck(kKeepRdtResult, false);
    }
    if (station == kQC) {
        m_Controls.Show(kCheckBurnInMark, true);
    }
    if (station == kRDTResult) {
        // Enabling does not show a control. The baseline hid all of these but the capacity, and
        // RDTResult shows none of them again, so the capacity is the one the operator sees.
        EnableAll({kCapacity, kOnlyUpgradeIc, kUseSameSerialNum, kForceToErase}, true);
    }
}

// Brings m_BurnInPreTest and the two groups in line with the tick. The version defaults are
// selected whether the box is ticked or not, so a choice made in those lists is lost with each
// call.
void SetParamLogic::OnSelfBurnInPreTest() {
    m_BurnInPreTest = false;
    m_Controls.SetText(kMpBinLabel, "MP BIN");
    const bool checked = m_Controls.IsChecked(kSelfBurnInPreTest);
    if (checked) {
        m_BurnInPreTest = true;
        if (m_Station == kRDT) {
            m_Controls.Enable(kCheckSelfBurnInTable, false);
        }
    }
    ShowBurnInGroup(checked);
    m_Controls.SetListPos(kBurnInVersionLists[0], kLetterM);
    m_Controls.SetListPos(kBurnInVersionLists[1], 0);
    m_Controls.SetListPos(kBurnInVersionLists[2], 1);
    // List 3 is skipped: it holds the dot, which OnControllerChange selects.
    m_Controls.SetListPos(kBurnInVersionLists[4], 0);
    ShowRdtGroup(checked);
    m_Controls.LoadCaption(kRdtGroup, 0);
}

// Two conditions are kept apart: m_BurnInPreTest needs the tick and the letter C, the burn-in
// group needs an MP station as well. With the tick and position 12 on QC the flag is true and the
// group stays hidden; with position 22 on MP the flag is false and the group is hidden.
void SetParamLogic::OnCheckSelfBurnInTable() {
    m_BurnInPreTest = false;
    bool showBurnIn = false;
    const bool checked = m_Controls.IsChecked(kCheckSelfBurnInTable);
    if (checked && m_Controls.ListPos(kFwVersionLists[0]) == kLetterC) {
        m_BurnInPreTest = true;
        showBurnIn = IsMpStation(m_Station);
    }
    ShowBurnInGroup(showBurnIn);
    // The two burn-in checks exclude each other on the MP stations, whatever the firmware letter
    // is.
    if (IsMpStation(m_Station) && checked) {
        m_Controls.SetCheck(kSelfBurnInPreTest, false);
        m_Controls.Enable(kSelfBurnInPreTest, false);
    }
}

// Hides and clears the controls that depend on the controller, then builds the BR6120 defaults on
// top. ApplyControllerStations shows again what the current station needs, so it has to run after
// the hiding.
void SetParamLogic::OnControllerChange() {
    m_IsBR6120 = false;
    ShowAll({kForceToErase, kFlashClk200, kFwNameLabel, kFwName, kFwNameText, kSelfBurnInPreTest,
             kCheckBurnInMark, kCheckSelfBurnInTable, kSetSsdSize, kSsdSize, kSsdSizeUnit,
             kPutThermalSensor, kUsePartialSize},
            false);
    m_Controls.SetCheck(kCheckSelfBurnInTable, false);
    ShowRdtGroup(false);
    EnableAll({kMpBin, kMpBinLoad}, true);
    // Outside edit mode the station list is locked; in edit mode its state is left as it is, not
    // enabled here.
    if (!m_EditMode) {
        EnableAll({kStationList, kStationLabel}, false);
    }
    m_Controls.Show(kDevslpControl, false);
    m_Controls.SetListPos(kSataSpeedList, 1);
    m_Controls.SetCheck(kSetSsdSize, false);
    m_Controls.SetListPos(kControllerList, 0);
    // The position is read back because selecting 0 in an empty list leaves -1. In that case the
    // BR6120 defaults are skipped and m_IsBR6120 stays false.
    if (m_Controls.ListPos(kControllerList) == 0) {
        m_ControllerKind = kBR6120ControllerKind;
        m_IsBR6120 = true;
        m_Controls.SetListPos(kSataSpeedList, 2);
        m_Controls.SetListPos(kFwVersionLists[0], kLetterM);
        m_Controls.SetListPos(kFwVersionLists[1], 0);
        m_Controls.SetListPos(kFwVersionLists[2], 1);
        m_Controls.SetListPos(kFwVersionLists[3], kDot);
        m_Controls.SetListPos(kBurnInVersionLists[0], kLetterM);
        m_Controls.SetListPos(kBurnInVersionLists[3], kDot);
        m_Controls.SetText(kDevslpControl, "DEVSLP Enable");
        m_Controls.SetListPos(kDeviceTypeList, 0);
        OnDeviceTypeChange();
        m_Controls.SetText(kModelName, "SATA SSD");
        ApplyControllerStations();
    }
    // Runs last because the speed position is set to 1 first and to 2 for the BR6120; the handler
    // then works with the final one.
    OnSataSpeedChange();
}

// The BR6120 defaults that depend on the station.
void SetParamLogic::ApplyControllerStations() {
    const int station = m_Station;
    if (station == kRDTResult) {
        m_Controls.Show(kFlashClk200, true);
        m_Controls.Show(kSetSsdSize, false);
    } else if (station == kEraseAll) {
        m_Controls.Show(kSetSsdSize, false);
    } else {
        ShowAll({kDeviceTypeLabel, kDeviceTypeList, kSetSsdSize}, true);
    }
    // OnControllerChange has cleared the tick of kSetSsdSize before this call.
    OnSetSsdSize();
    if (station != kEraseAll) {
        m_Controls.Show(kPutThermalSensor, true);
    }
    if (station == kEraseAll || station == kRDT || IsMpStation(station)) {
        m_Controls.Show(kCheckSelfBurnInTable, true);
        m_Controls.LoadCaption(kCheckSelfBurnInTable, 0);
    }
    if (station == kRDT || station == kRDTResult || IsMpStation(station)) {
        m_Controls.Show(kSelfBurnInPreTest, true);
        // Clears the tick on RDT as well, where ApplyStationChanges sets it, so the order of the
        // two calls decides the result.
        m_Controls.SetCheck(kSelfBurnInPreTest, false);
    }
    if (station == kQC) {
        m_Controls.Show(kCheckSelfBurnInTable, true);
        m_Controls.LoadCaption(kCheckSelfBurnInTable, kAltCheckPCBurnInMark);
    }
    if (station == kRDT || IsMpStation(station) || station == kQC) {
        ShowAll({kCheckBurnInMark, kUsePartialSize}, true);
    }
    // Must stay after the branch above that shows kCheckSelfBurnInTable for kEraseAll too: this
    // one hides it again.
    if (station == kEraseAll) {
        m_Controls.Show(kCheckSelfBurnInTable, false);
        m_Controls.Show(kForceToErase, true);
        m_Controls.LoadCaption(kForceToErase, 0);
    }
}
