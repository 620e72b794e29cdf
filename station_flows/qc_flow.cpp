// RunQC: the final check of a drive that went through MP and runs its flash firmware. Nothing is
// reprogrammed: the firmware in flash must equal the image file, the info block rebuilt from the
// settings must equal the drive's, the host data path must work; then the bad blocks are judged,
// the QC good-card mark is written, SMART is checked and the drive goes to standby.
#include <algorithm>
#include <iterator>

#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "station_flows/flow_frame.h"

namespace {

class CQCFlow : public CFlowFrame {
public:
    using CFlowFrame::CFlowFrame;
    bool Run();

private:
    bool BringUp();
    bool BuildInfoBlockLocked();
    bool SecurityErase();
};

bool CQCFlow::BringUp() {
    if (d.IsU2AMode()) {
        if (d.ReadDeviceSerialNumber(0, 1)) {
            return true;
        }
        // The read writes no failure block; without this one the report and the error log
        // would not show why the drive failed.
        d.WriteErrorReport();
        return FailShown();
    }
    if (d.CheckIOState(4)) {
        return true;
    }
    return FailShown(IsNoCardCode() ? 4 : 0);
}

bool CQCFlow::BuildInfoBlockLocked() {
    platform::CriticalSectionLock lock(SerialNumberSection());
    std::uint8_t rdtInfo[64] = {};
    if (!d.DoReadRDTInfo(rdtInfo, nullptr)) {
        std::fill(std::begin(rdtInfo), std::end(rdtInfo), 0);  // no failure: a zeroed log
    }
    return d.BuildInfoBlock(false, false, rdtInfo, true) || FailShown();
}

bool CQCFlow::SecurityErase() {
    const std::string ssdSize = ParamText(param_ini::kSSDSize, platform::RoomFor(20));
    if (!platform::StartsWithNoCase(ssdSize, "BGA_NAND_uSSD")) {
        return true;
    }
    if (ParamNumber(param_ini::kSkipSecurityEraseQC) != 0 ||
        ParamNumber(param_ini::kSkipBuildFAT) == 0) {
        return true;
    }
    return d.DoSecurityErase() || FailShown();
}

bool CQCFlow::Run() {
    StartReport();
    Progress(5);
    if (!BringUp()) {
        return false;
    }
    Progress(10);
    const bool checkGoodMark = ParamNumber(param_ini::kSkipGoodMarkCheck) == 0;
    if (!d.CheckICVersion()) {
        SetFailure("I_V01", "IC ver error!!");
        return FailShown();
    }
    if (!d.CheckRunningCode(2, 1, 1, "", nullptr) || !d.VerifyFirmwareOnFlash()) {
        return FailShown();
    }
    if (ParamNumber(param_ini::kSkipCheckEFuse) == 0 && !d.CheckEFuseInfo(0, true, false, false)) {
        return FailShown();
    }
    if (!d.VerifyParamWithDeviceInfo(4, checkGoodMark, nullptr)) {
        return FailShown();
    }
    if (ParamNumber(param_ini::kPutThermalSensor) == 1 && !d.CheckThermalSensor()) {
        return FailShown();
    }
    if (!BuildInfoBlockLocked()) {
        return false;
    }
    Progress(15);
    if (!d.CheckInfoBlock(false)) {
        return FailShown();
    }
    // Called whenever the product asks for it, behind a bridge too (see the closing note).
    if (ParamNumber(param_ini::kDEVSLPEnable) == 1 && !d.CheckDEVSLP()) {
        return FailShown();
    }
    Progress(30);
    bool gbForm = false;
    if (!HostDataTest(true, 40, gbForm)) {
        return FailShown();
    }
    platform::SleepMs(300);
    if (!SecurityErase()) {
        return false;
    }
    Progress(70);
    const std::int32_t kinds = ParamNumber(param_ini::kSaveBadBlockLog) == 1 ? 0 : 2;
    if (!d.ScanBadProcess(false, kinds, Bar(), 15, false, nullptr, false)) {
        return FailShown();
    }
    Progress(95);
    if (!d.WriteGoodCardMark(2) || !d.CheckSmartReturnStatus()) {
        return FailShown();
    }
    if (ParamNumber(param_ini::kDoResetSMART) != 0 && !d.DoResetSmart()) {
        return FailShown();
    }
    if (!d.DoStandbyImmediate()) {
        return FailShown();
    }
    return PassEnd("QC Process Total take(sec): %.3f sec.", "Pass", 1);
}

}  // namespace

bool CSlotJob::RunQC() {
    return CQCFlow(*this).Run();
}
