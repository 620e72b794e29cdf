// The RDTResult station's flows. RunReadRDTLog reads and judges the logs of a drive that ran its
// built-in reliability test, stores the slot's block counts, labels an RDT failure by the drive's
// RDT result code and shows the per-CE bad-block counts on a passed tile; every exit after the
// start keeps a time-stamped copy of the report. Run0MBCheck loads the MP firmware into RAM on
// boot code and tests the DDR. Neither locks the volume or takes a critical section.
#include <cstring>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/block_info_record.h"
#include "slot_engine/slot_device.h"
#include "station_flows/flow_frame.h"
#include "station_flows/rdt_result_text.h"

namespace {

struct RDTResultLabel {
    std::uint32_t resultCode;
    const char* errorCode;
    const char* message;
};

constexpr RDTResultLabel kRDTResultLabels[] = {
    {0x11, "I_T52", "RDT_RESULT_FLH_TEST_TIME_OUT"},
    {0x12, "I_T53", "RDT_RESULT_FLH_TEST_BB_OVER"},
    {0x13, "I_T55", "RDT_RESULT_FLH_ID_ERROR"},
    {0x14, "I_T55", "RDT_RESULT_FLH_ID_MISS_ERROR"},
    {0x15, "I_T54", "RDT_RESULT_SYS_BlK_ERROR"},
};

class CReadRDTLogFlow : public CFlowFrame {
public:
    using CFlowFrame::CFlowFrame;
    bool Run();

private:
    bool Fail(std::int32_t state = 0);
    bool ReadOut();
    void LabelRDTResult();

    std::string m_ReportPath;
    BlockInfoRecord m_BlockInfo{};
};

bool CReadRDTLogFlow::Fail(std::int32_t state) {
    m_Job.BackupSlotReport(m_ReportPath, JobStation());
    return FailShown(state);
}

void CReadRDTLogFlow::LabelRDTResult() {
    for (const RDTResultLabel& label : kRDTResultLabels) {
        if (label.resultCode == d.m_RDTResultCode) {
            SetFailure(label.errorCode, label.message);
            return;
        }
    }
}

bool CReadRDTLogFlow::ReadOut() {
    const bool saveCsv = ParamNumber(param_ini::kSaveRDTLog) == 1;
    const bool onlyDram = ParamNumber(param_ini::kOnlyDoDRAM) == 1;
    std::uint8_t rdtInfo[64] = {};
    std::memset(&m_BlockInfo, 0, sizeof m_BlockInfo);
    const bool passed =
        d.ReadRDTLog(saveCsv, 1, Bar(), 70, onlyDram, false, rdtInfo, &m_BlockInfo, false);
    m_Job.WriteBlockInfoToFile(m_BlockInfo);
    if (!passed) {
        LabelRDTResult();
        return Fail();
    }
    return true;
}

bool CReadRDTLogFlow::Run() {
    StartReport();
    m_ReportPath = platform::Format("%s%s_%d_Report.txt", d.m_ReportFolder.c_str(),
                                    d.m_PCId.c_str(), JobSlot());
    Progress(5);
    if (!d.IsU2AMode() && !d.CheckIOState(1)) {
        return Fail(IsNoCardCode() ? 4 : 0);
    }
    Progress(10);
    if (!d.CheckICVersion()) {
        SetFailure("I_V01", "IC ver error!!");
        return Fail();
    }
    if (!d.CheckRunningCode(2, 0, 1, "", nullptr)) {
        return Fail();
    }
    if (!ReadOut()) {
        return false;
    }
    Progress(95);
    const std::int32_t slotCount = ReadIniNumber(kMPToolSettingPath, mptool_setting::kSlotNumber);
    if (!PassShown("Read RDT Log, Total take(sec): %.3f sec.",
                   slotCount == 8 ? RDTPassText(m_BlockInfo, CeNumbering::Of(d)) : "Pass", 1)) {
        return false;
    }
    m_Job.BackupSlotReport(m_ReportPath, JobStation());
    return PassClosed();
}

class C0MBCheckFlow : public CFlowFrame {
public:
    using CFlowFrame::CFlowFrame;
    bool Run();
};

bool C0MBCheckFlow::Run() {
    StartReport();
    Progress(5);
    // Run in both modes: this flow has no bridge form of its own.
    if (!d.CheckIOState(1)) {
        return FailShown(IsNoCardCode() ? 4 : 0);
    }
    Progress(10);
    if (!d.CheckRunningCode(0, 0, 1, "", nullptr)) {
        return FailShown();
    }
    Progress(50);
    if (!d.DoISPProgramPRAM(false)) {
        return FailShown();
    }
    Progress(60);
    if (!d.SDRWriteReadTest(Bar(), 30, false)) {
        return FailShown();
    }
    Progress(95);
    return PassEnd("0MB Check Process Total take(sec): %.3f sec.", "Pass", 1);
}

}  // namespace

bool CSlotJob::RunReadRDTLog() {
    return CReadRDTLogFlow(*this).Run();
}

bool CSlotJob::Run0MBCheck() {
    return C0MBCheckFlow(*this).Run();
}
