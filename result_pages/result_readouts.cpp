/*
 * Runs the two drive read-outs from start to end on the calling worker. Both open the slot report
 * first, because nothing may be sent to the drive until the station's own report is kept. They
 * then show an emptied view, check the controller and the running code, and scan or read the log.
 * A failed step turns `ok` false, which skips the later drive steps but not the parsing, so the
 * page still gets what the report holds. Finish closes both.
 */
#include "result_pages/result_readouts.h"

#include <array>
#include <cstring>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "result_pages/result_action.h"
#include "slot_engine/block_info_record.h"
#include "slot_engine/station_globals.h"

namespace {

// Checks the controller; false (with "I_V01" shown) when it is not the family's.
bool CheckController(ResultAction& action) {
    action.Progress(5);
    if (!action.Device().CheckICVersion()) {
        return action.FailShowing("I_V01", "Detect Error Please Re-Plug!!");
    }
    action.Progress(10);
    return true;
}

// The MP firmware in RAM unless the drive runs it from flash; true with `details` when the drive
// runs its own flash code, whose identity, info block and SMART the scan can add.
bool PrepareForScan(ResultAction& action, bool& details) {
    CSlotDevice& device = action.Device();
    device.m_IsBR6120 = true;
    if (!device.CheckRunningCode(3, 0, 1, "", nullptr)) {
        return action.Fail();
    }
    action.Progress(20);
    if (device.m_OnFlashCode && !device.m_OnSelfBurnInCode) {
        details = true;
        action.Progress(30);
        // Fail() returns false, so `step || action.Fail()` gives the step's own result and shows
        // an error only when the step failed.
        return device.CheckSystemInfo() || action.Fail();
    }
    platform::ShowMessageBox("Please select crrect ini file!!!");
    // Boot code can take the download at once. Flash code that gets this far is the self-burn-in
    // one, so the drive is first forced back to boot code and checked again. With neither flag set
    // nothing is loaded.
    if (device.m_OnBootCode) {
        return device.DoISPProgramPRAM(false) || action.Fail();
    }
    if (device.m_OnFlashCode) {
        return (device.ForceToBootCode() && device.CheckRunningCode(0, 0, 1, "", nullptr) &&
                device.DoISPProgramPRAM(false)) ||
               action.Fail();
    }
    return true;
}

// The end of a read-out: "Pass" and progress 100, or the page's re-run flag cleared.
bool Finish(ResultAction& action, bool ok, std::atomic<bool>& rerun) {
    platform::SleepMs(100);
    if (ok) {
        action.Progress(100);
        action.Status("Pass");
    } else {
        // The status line is left alone here, so the failing step's message stays readable.
        rerun = false;
    }
    return ok;
}

}  // namespace

bool LaterBadResultThread(const ReadoutInput& input,
                          const std::function<void(const later_bad::View&)>& show) {
    ResultAction action(input.driveNumber, 10, input.slotNumber, input.logRoot, input.status,
                        input.progress);
    CSlotDevice& device = action.Device();
    device.SetTestStation(6);
    // A refusal returns before the view is reset, so the page keeps what it showed.
    if (!action.StartReport()) {
        return Finish(action, false, gLaterBadRerun);
    }
    later_bad::View view;
    later_bad::ResetView(view, true);
    action.Status("");
    show(view);

    bool details = false;
    bool ok = CheckController(action) && PrepareForScan(action, details);
    if (ok) {
        action.Progress(40);
        ok = device.ScanBadProcess(false, 0, input.progress, 50, true, nullptr, details) ||
             action.Fail();
    }
    if (ok) {
        action.Progress(90);
    }
    // Runs after a failed scan too. Without a report, or when the parser refuses it, the page
    // stays with the emptied view shown above.
    if (platform::FileExists(input.reportPath) &&
        later_bad::ParseLaterBadReport(input.reportPath, view, device.m_OnFlashCode)) {
        show(view);
    }
    return Finish(action, ok, gLaterBadRerun);
}

bool RDTResultThread(const ReadoutInput& input,
                     const std::function<void(const rdt_result::View&)>& show) {
    // Zeroed, so that the signature test below fails when the log was never read.
    std::array<std::uint8_t, 64> record{};
    BlockInfoRecord blockInfo{};
    ResultAction action(input.driveNumber, 10, input.slotNumber, input.logRoot, input.status,
                        input.progress);
    CSlotDevice& device = action.Device();
    device.SetTestStation(2);
    if (!action.StartReport()) {
        return Finish(action, false, gRDTResultRerun);
    }
    rdt_result::View view;
    rdt_result::ResetView(view, true);
    action.Status("");
    show(view);

    // Fail() is tied to CheckRunningCode alone: CheckController has shown its own failure, which a
    // second message would replace.
    bool ok =
        CheckController(action) && (device.CheckRunningCode(2, 0, 1, "", nullptr) || action.Fail());
    if (ok) {
        action.Progress(20);
        ok = device.ReadRDTLog(false, 0, input.progress, 70, false, false, record.data(),
                               &blockInfo, false) ||
             action.Fail();
    }
    if (ok) {
        action.Progress(90);
    }
    if (std::memcmp(record.data(), "VLRT", 4) == 0) {
        view.fields[rdt_result::kECC] = platform::Format("%d", record[59]);
    }
    if (platform::FileExists(input.reportPath)) {
        rdt_result::ParseRDTReport(input.reportPath, view);
    }
    show(view);
    return Finish(action, ok, gRDTResultRerun);
}
