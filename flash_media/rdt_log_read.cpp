// ReadRDTLog, step letter T: after the drive's built-in reliability test (RDT), confirms that the
// drive runs its RDT firmware and finished the test, then reads every log the firmware kept,
// lists them in the slot report (and the CSV files), judges them and gives the verdict.
#include <cstring>
#include <memory>

#include "flash_media/rdt_log_readout.h"
#include "flash_media/rdt_log_settings.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "slot_engine/slot_device.h"
#include "steps/ata_text.h"
#include "tester_link/tester_command.h"

using namespace rdt_settings;

namespace {

constexpr std::uint8_t kStartMark = 0x20;  // IDENTIFY byte 282
constexpr std::uint8_t kEndMark = 0x10;

// The state-check form: true only when the drive runs its RDT (or self burn-in) firmware. A
// drive on its normal code tells from its info block how far it came.
bool CheckRdtFirmwareState(CSlotDevice& device) {
    if (!device.m_OnFlashCode) {
        return device.FailStep("M_T50", "Device NOT run on RDT FW and run on Boot Mode !!!");
    }
    if (device.m_OnSelfBurnInCode) {
        return true;
    }
    if (!device.DoSetAPKey(1, 300)) {
        return device.FailCalledStep('T');
    }
    std::memset(device.m_TesterPage, 0, 512);
    if (!device.m_Tester->DirectReadInfoBlock(device.m_TesterPage, 0)) {
        return device.FailStep("I_T45", "Issue ReadInfoPage Command Failed!!!");
    }
    const std::uint8_t marks = device.m_TesterPage[255];
    if ((marks & 0x01) == 0) {
        return device.FailStep("M_T29",
                               "Device run on Normal Code(MP Fail), Can't get RDT Table.!!!");
    }
    if ((marks & 0x04) == 0) {
        return device.FailStep("M_T23",
                               "Device run on Normal Code(MP OK), Can't get RDT Table.!!!");
    }
    return device.FailStep("M_T49",
                           "Device run on Normal Code(MP OK), And have RDT Good Card Mark!!!");
}

// One mark line: the "ok" text, or the missing-mark text kept in m_ErrorMessage.
void ReportMark(CSlotDevice& device, bool set, const char* okText, const char* missingFormat,
                std::uint8_t marks) {
    if (set) {
        device.WriteReport(okText, true);
        return;
    }
    device.m_ErrorMessage = platform::Format(missingFormat, marks);
    device.WriteReport(device.m_ErrorMessage, true);
}

// IDENTIFY: the RDT start and end marks, the serial number and the RDT firmware version.
bool ReadIdentity(CSlotDevice& device, RdtReadout& readout) {
    std::memset(device.m_TesterPage, 0, 512);
    if (!device.m_Tester->IdentifyDevice(device.m_TesterPage)) {
        return device.FailStep("I_T06", "Issue Identify Command Fail.");
    }
    if (ParamInt(param_ini::kSkipRDTStatusCheck) == 0) {
        const std::uint8_t marks = device.m_TesterPage[282];
        const bool start = (marks & kStartMark) != 0;
        const bool end = (marks & kEndMark) != 0;
        ReportMark(device, start, "   RDT Flash start mark ok.",
                   "   Don't got RDT Flash testing start mark. (%02x)", marks);
        ReportMark(device, end, "   RDT Flash end mark ok.",
                   "   Don't got RDT Flash testing end mark. (%02x)", marks);
        if (!start && !end) {
            return device.FailStep("M_T18", "Don't do RDT Testing !!!");
        }
        if (!start || !end) {
            // A started run goes on to show its loop marks, and fails after them.
            device.m_ErrorCode = "M_T24";
            device.m_ErrorMessage = "RDT Testing not completed !!!";
            if (!start) {
                device.WriteErrorReport();
                return false;
            }
            readout.notCompleted = true;
        }
    }
    readout.serialNumber = platform::Trim(AtaText(device.m_TesterPage, 10, 10));
    device.m_RDTFWVersion = platform::Trim(AtaText(device.m_TesterPage, 23, 4));
    return true;
}

// Sectors of a log of `records` 8-byte records, a part sector counting whole.
std::uint32_t RecordLogSectors(std::uint32_t records) {
    const std::uint32_t bytes = records * 8;
    return bytes / 512 + (bytes % 512 != 0 ? 1 : 0);
}

// Sectors of a log of `units` 16 KB units.
std::uint32_t UnitLogSectors(std::uint32_t units) {
    return units * 16384 / 512;
}

// The system information again, for the lengths of the logs and the RDT loops.
bool ReadLogSizes(CSlotDevice& device, RdtReadout& readout) {
    std::uint8_t* sector = device.m_Buffer1K;
    std::memset(sector, 0, 512);
    if (!device.DoSetAPKey(1, 300)) {
        return device.FailCalledStep('T');
    }
    if (!device.m_Tester->GetSystemInfo(sector, 1)) {
        return device.FailStep("I_T08", "Issue GetSystemInfo Command Failed.");
    }
    readout.badBlockSectors = UnitLogSectors(rdtlog::Le32(sector + 316));
    readout.temperatureSectors = RecordLogSectors(rdtlog::Le32(sector + 320));
    readout.sdrSectors = RecordLogSectors(rdtlog::Le32(sector + 324));
    device.m_RDT_Loops = sector[365];
    device.m_RDTFastPageLoops = sector[366];
    device.m_RDTLogSectors = UnitLogSectors(rdtlog::Le32(sector + 368));
    device.WriteReport(platform::Format("m_RDT_Loops= %u, m_RDTFastPageLoops= %u",
                                        device.m_RDT_Loops, device.m_RDTFastPageLoops),
                       true);
    return true;
}

}  // namespace

void AdvanceRdtProgress(const RdtReadout& readout) {
    if (readout.progress != nullptr) {
        readout.progress->SetPos(readout.progress->GetPos() + readout.halfSpan);
    }
}

bool CSlotDevice::ReadRDTLog(bool saveCsv, std::int32_t /*reserved*/,
                             platform::ProgressBar* progress, std::int32_t progressSpan,
                             bool onlyDram, bool checkStateOnly, std::uint8_t* rdtRecord,
                             BlockInfoRecord* blockInfo, bool tolerateOverLimit) {
    m_RDTResultCode = 0;
    const auto readout = std::make_unique<RdtReadout>();
    readout->saveCsv = saveCsv;
    readout->progress = progress;
    readout->halfSpan = progressSpan / 2;
    readout->onlyDram = onlyDram;
    readout->rdtRecord = rdtRecord;
    readout->blockInfo = blockInfo;
    readout->tolerateOverLimit = tolerateOverLimit;
    readout->dynamicCe = ParamInt(param_ini::kAutoCapacityDynamicCE) != 0;
    // The station program's own version, as the CSV files' first line names it.
    readout->apVersion = platform::Format("%d.%02x %s", 2, 4, "");

    if (checkStateOnly) {
        return CheckRdtFirmwareState(*this);
    }
    if (!m_OnSelfBurnInCode) {
        return FailStep("M_T35", "Device NOT run on RDT FW !!!");
    }
    if (!CheckSystemInfo()) {
        return FailCalledStep('T');
    }
    if (!ReadIdentity(*this, *readout) || !ReadLogSizes(*this, *readout) ||
        !ReadRdtTemperatureLog(*this, *readout)) {
        return false;
    }
    if (ParamInt(param_ini::kGetSNFromSelfBNLog) == 1) {
        if (readout->serialNumber.empty()) {
            return FailStep("S_T15", "GetSN_From_SelfBNLog is empty, Check used RDT F/W version!");
        }
        m_SerialNumber = readout->serialNumber;
    }
    if (!CheckFlashID(false, false)) {
        return FailCalledStep('T');
    }
    readout->flashIdText =
        platform::Format("%02xh %02xh %02xh %02xh %02xh %02xh %02xh", m_FlashID[0], m_FlashID[1],
                         m_FlashID[2], m_FlashID[3], m_FlashID[4], m_FlashID[5], m_FlashID[6]);

    ReportRdtLimits(*this, *readout);
    WriteReport("Read RDT Log:", true);
    WriteReport(
        platform::Format("[start]Total CE Number=%u,Die per CE=%u", m_CECount, m_DiePerFlash),
        true);
    readout->stlLimit = ParamInt(param_ini::kSTLLaterBadLimit);
    readout->btlLimit = ParamInt(param_ini::kBTLLaterBadLimit);

    const bool noFlashLog = onlyDram && readout->badBlockSectors == 0;
    if (m_RDTLogSectors != 0 && !noFlashLog && !ReadRdtSpecialLog(*this, *readout)) {
        return false;
    }
    readout->pass = true;
    if (!onlyDram) {
        if (!ReadRdtBadBlockLog(*this, *readout)) {
            return false;
        }
        if (readout->notCompleted) {
            return FailStep("M_T24", "RDT Testing not completed !!!");
        }
        EvaluateRdtBadBlocks(*this, *readout);
    }
    AdvanceRdtProgress(*readout);
    WriteReport("", true);
    return ReadRdtSdrLogAndJudge(*this, *readout);
}
