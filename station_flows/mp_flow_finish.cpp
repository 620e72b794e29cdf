// The MP flow after the erase: bad blocks, info block, firmware into flash, restart, the end
// checks, the capacity and the pass text.
#include <cstring>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "station_flows/ata_pair_text.h"
#include "station_flows/mp_capacity.h"
#include "station_flows/mp_flow.h"
#include "tester_link/device_queries.h"

// Runs twice per pass, before the first scan and after the burn-in. When the read fails nothing is
// reported and m_Summary keeps its former text. With slot counts other than 8 and 16 it returns
// before touching the drive.
void CMPFlow::ReadBadBlockSummary() {
    if (m_SlotCount != 8 && m_SlotCount != 16) {
        return;
    }
    std::uint8_t record[64] = {};
    if (d.DoReadRDTInfo(record, nullptr)) {
        m_Summary = d.FormatSlotBadBlockSummary(m_SlotCount == 8 ? 12 : 4, false, nullptr, record);
    }
}

bool CMPFlow::ScanBadBlocks(bool scan, std::int32_t span) {
    // Zeroed first so the second scan does not start from the counts of the first one.
    std::memset(&m_BlockInfo, 0, sizeof m_BlockInfo);
    const bool judged = d.ScanBadProcess(scan, 0, Bar(), span, false, &m_BlockInfo, false);
    // Stored before the verdict is acted on, so a failed scan leaves its counts on file too.
    m_Job.WriteBlockInfoToFile(m_BlockInfo);
    return judged || Fail();
}

// Helpers differ in who reports: ScanBadBlocks, HostBurnIn, CutEFuseIfAsked and Finish have
// already called Fail() when they return false, so false is just passed on. Direct device steps
// and Restart() still need the Fail() made here.
bool CMPFlow::ProgramAndCheck() {
    Progress(45);
    m_SlotCount = ReadIniNumber(kMPToolSettingPath, mptool_setting::kSlotNumber);
    ReadBadBlockSummary();
    if (!ScanBadBlocks(true, 10)) {
        return false;
    }
    {
        // The braces limit the lock to BuildInfoBlock, so other holders of the serial number
        // section do not wait for the long pre-format and flash steps that follow.
        platform::CriticalSectionLock lock(SerialNumberSection());
        if (!d.BuildInfoBlock(false, m_KeepDeviceInfo, m_RdtRecord, true)) {
            return Fail();
        }
    }
    if (!d.DoPreFormat(true, Bar(), 10, m_NoFullErase, m_Poll)) {
        return Fail();
    }
    m_Short = ReadIniNumber(kMPToolSettingPath, mptool_setting::kShort) == 1;
    if (!d.DoISPProgramFlash(false, m_Short, "")) {
        return Fail();
    }
    // A short run ends here as a pass, without restart, end checks, good-card mark or capacity;
    // ResultText then returns a fixed text that needs none of those values.
    if (m_Short) {
        return true;
    }
    // The restart has to come before the info block check, so that the check talks to a drive that
    // answers again after the flash was programmed.
    if (!Restart() || !d.CheckInfoBlock(false)) {
        return Fail();
    }
    Progress(85);
    if (ParamNumber(param_ini::kPutThermalSensor) == 1 && !d.CheckThermalSensor()) {
        return Fail();
    }
    if (ParamNumber(param_ini::kDEVSLPEnable) == 1 && !d.CheckDEVSLP()) {
        return Fail();
    }
    if (!HostBurnIn()) {
        return false;
    }
    Progress(90);
    ReadBadBlockSummary();
    if (!ScanBadBlocks(false, 5) || !CutEFuseIfAsked()) {
        return false;
    }
    return Finish();
}

// Chooses one of three ways: any non-zero kTestInFinity jumps to boot and waits a second, in
// either mode; otherwise a drive outside U2A mode gets a tester and card reset; in U2A mode only
// the status poll runs. It never calls Fail() itself.
bool CMPFlow::Restart() {
    if (ParamNumber(param_ini::kTestInFinity) != 0) {
        if (!d.DoJumpToBoot()) {
            d.WriteErrorReport();
            return false;
        }
        platform::SleepMs(1000);
    } else if (!d.IsU2AMode() && !ResetTesterAndCard()) {
        return false;
    }
    return d.PollDeviceStatus(20);
}

bool CMPFlow::HostBurnIn() {
    bool gbForm = false;
    // HostDataTest also fills gbForm, which decides below whether the current can be measured.
    if (HostDataTest(false, 5, gbForm)) {
        return true;
    }
    // Measuring the current only adds a reading to a drive that has already failed; the method
    // ends in Fail() whatever the result. The measurement is left out when gbForm and U2A mode
    // come together, and the request flag is cleared in both cases.
    if (d.m_WRStatistics && d.m_RecordStandbyCurrent) {
        double milliamperes = 0;
        if (!(gbForm && d.IsU2AMode()) && d.MeasureMaxCurrent(milliamperes, 0)) {
            d.m_WRCurrentText = platform::Format("%.2f", milliamperes);
        }
        d.m_RecordStandbyCurrent = false;
    }
    return Fail();
}

// Only the value 1 asks for the cut, while UART and JTAG take part with any value above 0. The
// same two flags go to CutEFuse and to CheckEFuseInfo, so the check expects just what was cut.
bool CMPFlow::CutEFuseIfAsked() {
    if (ParamNumber(param_ini::kCutEFuse) != 1) {
        return true;
    }
    const bool cutUart = ParamNumber(param_ini::kCutUART) > 0;
    const bool cutJtag = ParamNumber(param_ini::kCutJTAG) > 0;
    if (!d.CutEFuse(cutUart, cutJtag, false)) {
        return Fail();
    }
    // Outside U2A mode the drive is reset before the fuses are checked; both modes then wait 300
    // ms and poll until the drive answers.
    if (!d.IsU2AMode() && !ResetTesterAndCard()) {
        return Fail();
    }
    platform::SleepMs(300);
    if (!d.PollDeviceStatus(5) || !d.CheckEFuseInfo(1, false, cutUart, cutJtag)) {
        return Fail();
    }
    return true;
}

bool CMPFlow::Finish() {
    const std::int32_t stage = m_BurnInLogJudged ? 3 : 1;
    if (!d.WriteGoodCardMark(stage) || !d.CheckSmartReturnStatus()) {
        return Fail();
    }
    if (ParamNumber(param_ini::kAfterMpDoResetSMART) != 0 && !d.DoResetSmart()) {
        return Fail();
    }
    // Both calls report their own failures, so no second Fail() is made. Standby follows them
    // because they still query the drive.
    if (!CheckCapacity() || !ReadIdentityTexts()) {
        return false;
    }
    return d.DoStandbyImmediate() || Fail();
}

bool CMPFlow::CheckCapacity() {
    // Cleared up front, so a capacity failure cannot leave the model and serial texts of an
    // earlier drive in place.
    m_CapacityText.clear();
    m_ModelText.clear();
    m_SerialText.clear();
    DiskGeometryEx geometry{};
    const std::string disk = CapacityDiskPath(d.GetDriveNumber(), d.IsU2AMode());
    // A missing disk path or a failed query gives 0 bytes and is no failure by itself; the size
    // from the settings can still decide.
    const std::uint64_t diskBytes = !disk.empty() && GetDriveGeometryEx(disk, &geometry) != 0
                                        ? static_cast<std::uint64_t>(geometry.DiskSize)
                                        : 0;

    std::uint64_t sizeSectors = 0;
    // A non-empty size setting takes the drive's logical sector count. Otherwise, unless partial
    // size is on, the size comes from the flash capacity: 1000000000, halved to 500000000 and
    // times 0.8, gives 400000000 sectors, or 195312 MB after the division by 2048. With partial
    // size on it stays 0.
    if (!ParamText(param_ini::kSetSSDSize, platform::RoomFor(20)).empty()) {
        sizeSectors = d.m_LogicalSize_Sectors;
    } else if (ParamNumber(param_ini::kUsePartialSize) == 0) {
        std::uint64_t capacity = static_cast<std::uint32_t>(ParamNumber(param_ini::kFlhCapacity));
        const bool halve = JobIsBR6120() ? d.m_UltraMode : ParamNumber(param_ini::kUltraMLC) == 1;
        if (halve) {
            capacity /= 2;
        }
        sizeSectors = static_cast<std::uint64_t>(capacity * 0.8);
    }
    const std::uint64_t sizeMB = sizeSectors / 2048;
    d.WriteReport(platform::Format("Original Capacity (Identify): %d MB",
                                   static_cast<int>(diskBytes / 1024 / 1024)),
                  true);
    // The disk's own size counts only when the settings give less than one whole MB.
    m_CapacityMB = static_cast<std::uint32_t>(sizeMB > 0 ? sizeMB : diskBytes / 1048576);

    const double factor = SizePercentFactor(
        ReadIniText(kMPToolSettingPath, mptool_setting::kSSDSizePercent, platform::RoomFor(20)));
    const int maxGB = ParamNumber(param_ini::kMaxCapacity);
    const int minGB = ParamNumber(param_ini::kMinCapacity);
    // The range is checked only with a positive maximum that is not below the minimum; otherwise
    // it is skipped without an error. Both bounds are inclusive and scaled by the same percent
    // factor.
    if (maxGB > 0 && maxGB >= minGB) {
        const std::uint64_t maxMB = ScaleMB(IdemaMB(maxGB), factor);
        const std::uint64_t minMB = ScaleMB(IdemaMB(minGB), factor);
        if (m_CapacityMB > maxMB || m_CapacityMB < minMB) {
            SetFailure("M_T54", platform::Format("Capacity is not match!!(size:%d, max:%d, min%d)",
                                                 static_cast<int>(m_CapacityMB),
                                                 static_cast<int>(maxMB), static_cast<int>(minMB)));
            return Fail();
        }
    }
    if (ParamNumber(param_ini::kAutoCapacityEnable) == 0) {
        const std::string fixed = platform::Trim(
            ReadIniText(kMPToolSettingPath, mptool_setting::kCapacity, platform::RoomFor(40)));
        // An empty text or "default" means no fixed capacity. Any other text must match exactly
        // after scaling, with no tolerance in MB.
        if (!fixed.empty() && fixed != "default") {
            const std::uint64_t capMB = ScaleMB(IdemaMB(platform::TextToInt(fixed)), factor);
            if (m_CapacityMB != capMB) {
                SetFailure("M_T54", platform::Format("Capacity is not match!!(size:%d, Cap:%d)",
                                                     static_cast<int>(m_CapacityMB),
                                                     static_cast<int>(capMB)));
                return Fail();
            }
        }
    }
    return true;
}

bool CMPFlow::ReadIdentityTexts() {
    std::uint8_t buffer[512] = {};
    if (!d.ReadIdentifyData(buffer, d.IsU2AMode())) {
        return Fail();  // the step writes no failure block and the flow adds none
    }
    m_SlotCount = ReadIniNumber(kMPToolSettingPath, mptool_setting::kSlotNumber);
    // Byte 54 is word 27 of the ATA identify data, where the model number starts; byte 20 is word
    // 10, the start of the serial number.
    m_ModelText = platform::Trim(AtaPairGroups(buffer, 54, 5, m_SlotCount == 8 ? 4 : 2));
    m_SerialText = platform::Trim(AtaPairGroups(buffer, 20, 5, 2));
    return true;
}

// Relies on values left by the earlier steps: m_CapacityMB from CheckCapacity, the slot count and
// identity texts from ReadIdentityTexts, and the summary from the last successful read.
std::string CMPFlow::ResultText() const {
    if (m_Short) {
        return "Pass*Short*Enabled";
    }
    PassTextParts parts;
    parts.autoCapacity = ParamNumber(param_ini::kAutoCapacityEnable) != 0;
    parts.selectedGB = d.GetSelectedCapacity();
    const std::string setSize = ParamText(param_ini::kSetSSDSize, platform::RoomFor(20));
    // No size setting gives 0, "0" asks the device for its nominal capacity, and other text is cut
    // to whole GB, so "238.5" becomes 238.
    parts.nominalGB = setSize.empty() ? 0
                      : setSize == "0"
                          ? d.GetNominalCapacity()
                          : static_cast<std::uint32_t>(platform::TextToDouble(setSize));
    parts.capacityMB = m_CapacityMB;
    parts.slotCount = m_SlotCount;
    parts.modelText = m_ModelText;
    parts.serialText = m_SerialText;
    parts.summary = m_Summary;
    return ComposePassText(parts);
}
