// RunRDTPreTest: a drive made ready for its built-in reliability test. The controller is taken to
// burner code with the RDT firmware (or, with RDTUseMPBin, the MP firmware) in RAM, the flash is
// erased, the DDR tested and the bad blocks scanned with automatic capacity; with the station's
// Do_RDT on, the RDT parameters go out with the pre-format and the RDT firmware into flash, so the
// drive runs its test by itself at the next power-up. With Do_RDT off it is a component check.
#include <algorithm>
#include <cstring>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/block_info_record.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_utils.h"
#include "station_flows/flow_frame.h"

namespace {

constexpr std::uint8_t kDefaultEraseType = 0x11;
constexpr std::uint8_t kKeepRUT = 1;
constexpr std::uint8_t kTLCEraseOnBoot = 5;
constexpr std::uint8_t kFullErase = 9;

class CRDTPreTestFlow : public CFlowFrame {
public:
    using CFlowFrame::CFlowFrame;
    bool Run();

private:
    void ReadSettings();
    bool DrawSerialNumber();
    // `drawAfterCardCheck`: the tester held no card at the start; the serial number is drawn
    // once CheckIOState has found one.
    bool BringUp(bool drawAfterCardCheck);
    bool Erase();
    bool BootCodePath();
    bool FlashCodePath();
    bool BackToBurnerCode();
    bool ScanBadBlocks();
    bool SetUpRDT();
    bool CheckCapacity();
    std::string ClosingFormat() const;

    bool m_Poll = false;
    bool m_RDTFirmware = true;  // the firmware loaded into RAM: RDT unless RDTUseMPBin
    bool m_ReRDT = false;
    bool m_DoRDT = false;
    bool m_Short = false;
    std::uint8_t m_EraseType = kDefaultEraseType;
    bool m_NoFullErase = true;
    BlockInfoRecord m_BlockInfo{};
};

void CRDTPreTestFlow::ReadSettings() {
    m_RDTFirmware = ReadIniNumber(kMPToolSettingPath, mptool_setting::kRDTUseMPBin) != 1;
    m_EraseType = StationEraseType(kDefaultEraseType);
    m_ReRDT = ParamNumber(param_ini::kReDoRDT) == 1;
    m_DoRDT = DoRDTSwitchOn(m_Param, JobStation());
}

// The slot's serial number, which the pre-format records in the RDT parameter block; drawn one
// slot at a time.
bool CRDTPreTestFlow::DrawSerialNumber() {
    if (!m_DoRDT) {
        return true;
    }
    platform::CriticalSectionLock lock(SerialNumberSection());
    return d.BuildInfoBlock(true, false, nullptr, false) || FailReported();
}

bool CRDTPreTestFlow::BringUp(bool drawAfterCardCheck) {
    Progress(5);
    if (!d.IsU2AMode() && !d.CheckIOState(1)) {
        return FailReported(IsNoCardCode() ? 4 : 0);
    }
    if (drawAfterCardCheck && !DrawSerialNumber()) {
        return false;
    }
    if (!d.CheckICVersion()) {
        SetFailure("I_V01", "IC ver error!!");
        return FailReported();
    }
    if (!d.CheckRunningCode(3, 0, 1, "", nullptr)) {
        return FailReported();
    }
    if (d.m_OnFlashCode) {
        d.WriteReport("ROM mode", true);
    } else if (d.m_OnBootCode) {
        d.WriteReport("Boot mode", true);
    }
    Progress(10);
    return true;
}

bool CRDTPreTestFlow::Erase() {
    if (StationNumber(param_ini::kForceToEraseKey) != 0) {
        m_EraseType = kFullErase;
    }
    SendCEMapBeforeErase();
    return d.DoEraseAllBlock(m_EraseType, true, Bar(), 10, m_Poll) || FailReported();
}

bool CRDTPreTestFlow::BootCodePath() {
    if (!d.DoISPProgramPRAM(m_RDTFirmware)) {
        return FailReported();
    }
    if (d.m_IsTLCFlash) {
        m_EraseType = kTLCEraseOnBoot;
    }
    if (!Erase()) {
        return false;
    }
    m_NoFullErase = false;
    return true;
}

bool CRDTPreTestFlow::BackToBurnerCode() {
    if (d.IsU2AMode()) {
        return (d.ForceToBootCode() && d.DoISPProgramPRAM(m_RDTFirmware)) || FailReported();
    }
    if (!d.DoResetTesterAndCard(1, 0, JobDevSlp() ? 1 : 0)) {
        // The failure block keeps the generic code; the job's texts carry this step's letter.
        std::replace(d.m_ErrorCode.begin(), d.m_ErrorCode.end(), 'x', 'I');
        return FailReported();
    }
    return (d.CheckRunningCode(0, 0, 1, "", nullptr) && d.DoISPProgramPRAM(m_RDTFirmware)) ||
           FailReported();
}

bool CRDTPreTestFlow::FlashCodePath() {
    if (!d.ForceToBootCode() || !d.CheckRunningCode(0, 0, 1, "", nullptr) ||
        !d.DoISPProgramPRAM(m_RDTFirmware)) {
        return FailReported();
    }
    if (d.m_IsTLCFlash) {
        m_EraseType = kDefaultEraseType;
    } else if (m_DoRDT) {
        m_EraseType = kKeepRUT;
    }
    if (!Erase()) {
        return false;
    }
    if (m_EraseType == kFullErase) {
        m_NoFullErase = false;
    }
    return BackToBurnerCode();
}

// The record is stored whether the scan passed or not.
bool CRDTPreTestFlow::ScanBadBlocks() {
    if (StationNumber(param_ini::kSkipScanBadKey) != 0) {
        return true;
    }
    SendConfiguredCEMap();
    const bool judged = d.ScanBadProcess(true, 0, Bar(), 15, false, &m_BlockInfo, false);
    m_Job.WriteBlockInfoToFile(m_BlockInfo);
    return judged || FailReported();
}

bool CRDTPreTestFlow::SetUpRDT() {
    if (!m_DoRDT) {
        return true;
    }
    if (!d.DoPreFormat(false, Bar(), 5, m_NoFullErase, m_Poll)) {
        return FailReported();
    }
    m_Short = ReadIniNumber(kMPToolSettingPath, mptool_setting::kShort) == 1;
    return d.DoISPProgramFlash(true, m_Short, "") || FailReported();
}

// The capacity the station settings name must fit in the drive's flash.
bool CRDTPreTestFlow::CheckCapacity() {
    if (ParamNumber(param_ini::kAutoCapacityEnable) != 0) {
        return true;
    }
    const std::string text = platform::Trim(
        ReadIniText(kMPToolSettingPath, mptool_setting::kCapacity, platform::RoomFor(40)));
    if (text.empty() || text == "default") {
        return true;
    }
    const auto capacity = static_cast<std::uint32_t>(platform::TextToInt(text));
    const auto singleCE = static_cast<std::uint32_t>(
        platform::TextToInt(ParamText(param_ini::kFlhSingleCECapacity, platform::RoomFor(40))));
    const std::uint32_t maximum = (d.m_CECount * singleCE) >> 10;
    if (capacity <= maximum) {
        return true;
    }
    SetFailure("M_T54", platform::Format("Capacity is not match!!(size:%d, max:%d)",
                                         static_cast<int>(capacity), static_cast<int>(maximum)));
    return FailReported();
}

std::string CRDTPreTestFlow::ClosingFormat() const {
    if (!m_DoRDT) {
        return "Check Component Process Total take(sec): %.3f sec.";
    }
    return m_ReRDT ? "reRDT PreTest OK, Total take(sec): %.3f sec."
                   : "RDT PreTest OK, Total take(sec): %.3f sec.";
}

bool CRDTPreTestFlow::Run() {
    std::memset(&m_BlockInfo, 0, sizeof m_BlockInfo);
    m_Poll = ParamNumber(param_ini::kUsePolling) == 1;
    StartReport();
    LockVolume();
    ReadSettings();
    const bool drawAfterCardCheck = m_DoRDT && TesterHoldsNoCard();
    if ((!drawAfterCardCheck && !DrawSerialNumber()) || !BringUp(drawAfterCardCheck)) {
        return false;
    }
    if (d.m_OnBootCode && !BootCodePath()) {
        return false;
    }
    if (!d.VerifyParamWithDeviceInfo(1, false, nullptr)) {
        return FailReported();
    }
    Progress(20);
    if (d.m_OnFlashCode && !FlashCodePath()) {
        return false;
    }
    // A drive that came in on burner code arrives here without an erase or a new RAM load.
    if (!d.CheckRunningCode(1, 0, 1, "", nullptr)) {
        return FailReported();
    }
    Progress(35);
    if (!d.SDRWriteReadTest(Bar(), 15, false)) {
        return FailReported();
    }
    if (!ScanBadBlocks() || !SetUpRDT() || !CheckCapacity()) {
        return false;
    }
    Progress(95);
    return PassEnd(ClosingFormat(), m_Short ? "Pass*Short*Enabled" : "Pass", 1);
}

}  // namespace

bool CSlotJob::RunRDTPreTest() {
    return CRDTPreTestFlow(*this).Run();
}
