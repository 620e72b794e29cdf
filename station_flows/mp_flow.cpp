/*
 * Runs one drive through the MP flow: it settles the serial number, reads the switches, checks the
 * card and the IC version, then repeats rounds until TestInFinity is 0 and ends with the pass
 * text. RunRound asks the drive for its code state, takes the boot-code or flash-code road and
 * hands over to ProgramAndCheck. The roads have already gone through the fail exit when they
 * return false, while TakeDriveSerialNumber and ResetTesterAndCard leave that to their callers.
 */
#include "station_flows/mp_flow.h"

#include <algorithm>
#include <cstring>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "station_flows/ata_pair_text.h"

bool CSlotJob::RunMP() {
    return CMPFlow(*this).Run();
}

bool CMPFlow::Fail(std::int32_t state) {
    TakeErrorCode();
    m_Job.ReportSlotResult(true, state, d.m_ErrorCode, state == 4 ? "" : d.m_ErrorMessage,
                           m_Summary);
    return false;
}

bool CMPFlow::ResetTesterAndCard() {
    if (d.DoResetTesterAndCard(1, 0, JobDevSlp() ? 1 : 0)) {
        return true;
    }
    // Every 'x' in the code becomes 'I', so "P_x01" would be reported as "P_I01".
    std::replace(d.m_ErrorCode.begin(), d.m_ErrorCode.end(), 'x', 'I');
    return false;
}

bool CMPFlow::TakeDriveSerialNumber() {
    std::uint8_t buffer[512] = {};
    if (!d.CheckRunningCode(3, 0, 1, "", buffer)) {
        return false;
    }
    // With a zero first byte the drive's own number is not taken; the info block is built by the
    // same call as without KeepSN.
    if (buffer[0] == 0) {
        return d.BuildInfoBlock(true, false, nullptr, false);
    }
    d.WriteReport("Keep SN is Enable", true);
    d.m_SerialNumber = platform::Trim(AtaPairText(buffer, 20, 10));
    d.m_BaseSerialNumber = d.m_SerialNumber;
    d.WriteReport(
        platform::Format("Serial Number write to infoblock: %s", d.m_SerialNumber.c_str()), true);
    return true;
}

bool CMPFlow::SettleSerialNumber(bool afterLock) {
    // The lock is held until the return, so it also covers the fail exit.
    platform::CriticalSectionLock lock(SerialNumberSection());
    const bool keepSN = ReadIniNumber(kMPToolSettingPath, mptool_setting::kKeepSN) != 0;
    const bool settled =
        keepSN ? TakeDriveSerialNumber() : d.BuildInfoBlock(true, false, nullptr, false);
    return settled || (afterLock ? Fail() : FailShown());
}

void CMPFlow::ReadSwitches() {
    m_BurnInPreTest = StationNumber(param_ini::kDoBurnInPreTestKey) == 1;
    m_KeepDeviceInfo = ParamNumber(param_ini::kKeepDeviceInfo) == 1;
    m_CheckRDTTable = StationNumber(param_ini::kCheckRDTTableKey) == 1;
    m_EraseType = 0x11;
    const std::string ceMap = ParamText(param_ini::kCHCEMap, platform::RoomFor(10));
    if (!ceMap.empty()) {
        m_UICEMap = static_cast<std::uint16_t>(platform::TextToUnsigned(ceMap, 16));
        d.WriteReport(platform::Format("UI CHCE Map : %X", m_UICEMap), true);
    }
}

bool CMPFlow::Run() {
    m_Poll = ParamNumber(param_ini::kUsePolling) == 1;
    StartReport();
    // Asked before a number is drawn. With no card, the number is settled only after CheckIOState
    // below has passed; by then the volume lock has been tried, so a failure there must go through
    // Fail.
    const bool drawAfterCardCheck = TesterHoldsNoCard();
    if (!drawAfterCardCheck && !SettleSerialNumber(false)) {
        return false;
    }
    ReadSwitches();
    Progress(5);
    LockVolume();
    if (!d.IsU2AMode() && !d.CheckIOState(1)) {
        return Fail(IsNoCardCode() ? 4 : 0);
    }
    if (drawAfterCardCheck && !SettleSerialNumber(true)) {
        return false;
    }
    Progress(5);
    if (!d.CheckICVersion()) {
        SetFailure("I_V01", "IC ver error!!");
        return Fail();
    }
    // At least one round runs, and the setting is asked again after each one. A failed round ends
    // the flow at once.
    do {
        if (!RunRound()) {
            return false;
        }
    } while (ParamNumber(param_ini::kTestInFinity) != 0);
    return PassEnd("PreTest-Initial Process Total take(sec): %.3f sec.", ResultText(),
                   m_Summary.find("*NoRBBLBB") == std::string::npos ? 1 : 8);
}

bool CMPFlow::RunRound() {
    if (!d.CheckRunningCode(3, 0, 1, "", nullptr)) {
        return Fail();
    }
    // Kept from the entry because the roads can force the drive to boot code, after which the
    // device's flags may no longer tell how it came.
    const bool cameOnFlash = d.m_OnFlashCode;
    if (d.m_OnFlashCode) {
        m_RDTFirmwareAtEntry = d.m_OnSelfBurnInCode;
        d.WriteReport(m_RDTFirmwareAtEntry ? "ROM mode - RDTFW" : "ROM mode", true);
    } else if (d.m_OnBootCode) {
        d.WriteReport("Boot mode", true);
    }
    if (m_KeepDeviceInfo && !d.m_OnFlashCode) {
        SetFailure("S_T20", "Keep_Device_Info must running on Normal Code.");
        return Fail();
    }
    if (m_CheckRDTTable && !d.ReadRDTLog(ParamNumber(param_ini::kSaveRDTLog) == 1, 0, Bar(), 0,
                                         false, true, nullptr, nullptr, false)) {
        return Fail();
    }
    if (d.m_OnBootCode && !BootCodeBranch()) {
        return false;
    }
    if (!d.VerifyParamWithDeviceInfo(1, false, m_RdtRecord)) {
        return Fail();
    }
    if (d.m_OnFlashCode && !d.m_OnSelfBurnInCode) {
        // Byte 19 is the low half and byte 20 the high half: 0x34 and 0x12 give 0x1234. A zero map
        // leaves m_RunInfoValid false, so SetUpCEMap does not use an older m_RunInfoCEMap.
        const std::uint16_t recordMap =
            static_cast<std::uint16_t>(m_RdtRecord[19] | m_RdtRecord[20] << 8);
        m_RunInfoValid = false;
        if (recordMap != 0) {
            d.m_CEMap = m_RunInfoCEMap = recordMap;
            m_RunInfoValid = true;
        }
        d.WriteReport(platform::Format("Run info CE map=%x", recordMap), true);
    }
    Progress(10);
    if (m_RamProgrammed && !EraseAfterRamProgramming()) {
        return false;
    }
    if (cameOnFlash) {
        if (!FlashCodeBranch()) {
            return false;
        }
    } else {
        SetUpCEMap();
    }
    return ProgramAndCheck();
}
