// Firmware without the rest of production. RunUpgradeFirmware (MP stations with OnlyDoISP) sends
// the MP firmware image to a drive on flash code with the ATA download-microcode command.
// RunUpdateFW (the UpdateFW station) takes the drive to boot code, loads the PRAM code, checks the
// flash IDs and CE map, rewrites the custom firmware name in the info code (one slot at a time),
// erases the ISP code area and programs the MP firmware into flash.
#include "slot_engine/slot_device.h"
#include "station_flows/flow_frame.h"

namespace {

constexpr char kClosingFormat[] = "Upgrade  Firmware Total take(sec): %.3f sec.";

class CUpgradeFirmwareFlow : public CFlowFrame {
public:
    using CFlowFrame::CFlowFrame;
    bool Run();
};

bool CUpgradeFirmwareFlow::Run() {
    StartReport();
    Progress(5);
    if (!d.IsU2AMode() && !d.CheckIOState(1)) {
        return FailShown(IsNoCardCode() ? 4 : 0);
    }
    Progress(50);
    if (!d.CheckRunningCode(2, 0, 1, "", nullptr)) {
        return FailShown();
    }
    Progress(60);
    if (!d.DoDownloadMicrocode()) {
        return FailShown();
    }
    Progress(90);
    return PassEnd(kClosingFormat, "Pass", 1);
}

class CUpdateFWFlow : public CFlowFrame {
public:
    using CFlowFrame::CFlowFrame;
    bool Run();

private:
    bool CheckCodeState();
    bool UpdateInfoCode();
};

bool CUpdateFWFlow::CheckCodeState() {
    if (!d.CheckRunningCode(4, 0, 1, "", nullptr)) {
        // The check has written its failure block; the flow names the failure its own way.
        d.m_ErrorCode = "I_B67";
        d.m_ErrorMessage = "[ChkRC]Not Running on Flash Code now";
        return FailReported();
    }
    if (d.m_OnSelfBurnInCode) {
        // RDT or self burn-in firmware must finish its own run first; named and reported so that
        // the slot does not fail without a code.
        SetFailure("M_A31", "Device run on Self Burnin Code");
        return FailReported();
    }
    Progress(20);
    if (d.m_OnFlashCode && (!d.ForceToBootCode() || !d.CheckRunningCode(0, 0, 1, "", nullptr))) {
        return FailReported();
    }
    return true;
}

bool CUpdateFWFlow::UpdateInfoCode() {
    platform::CriticalSectionLock lock(SerialNumberSection());
    d.WriteReport("Check Info Block", true);
    return d.DoUpdateInfoCode() || FailReported();
}

bool CUpdateFWFlow::Run() {
    StartReport();
    Progress(5);
    LockVolume();
    if (!d.IsU2AMode() && !d.CheckIOState(1)) {
        return FailReported(IsNoCardCode() ? 4 : 0);
    }
    Progress(10);
    if (!d.CheckICVersion()) {
        SetFailure("I_V01", "IC ver error!!");
        return FailReported();
    }
    if (!CheckCodeState()) {
        return false;
    }
    if (!d.DoISPProgramPRAM(false)) {
        return FailReported();
    }
    Progress(40);
    d.WriteReport("Check Card info", true);
    if (!d.CheckFlashIDAndCEMap(0, 0, 1, 0)) {
        // The check leaves its failure block to the caller.
        d.WriteErrorReport();
        return FailReported();
    }
    if (!UpdateInfoCode()) {
        return false;
    }
    d.WriteReport("Do Erase ISP Code", true);
    if (!d.DoEraseISPCode()) {
        return FailReported();
    }
    Progress(70);
    d.WriteReport("Do Write Run Code", true);
    if (!d.DoISPProgramFlash(false, true, "")) {
        return FailReported();
    }
    Progress(90);
    return PassEnd(kClosingFormat, "Pass", 1);
}

}  // namespace

bool CSlotJob::RunUpgradeFirmware() {
    return CUpgradeFirmwareFlow(*this).Run();
}

bool CSlotJob::RunUpdateFW() {
    return CUpdateFWFlow(*this).Run();
}
