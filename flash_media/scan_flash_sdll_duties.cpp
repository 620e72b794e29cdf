// The sweep stage of the timing-window scan: for each scanned duty code the duty goes into the
// two REB duty registers, then the firmware sweeps the delays of every bank and die (present in
// the CE map or not) against the reference page and leaves both channels' windows in a result
// sector. A sweep that aborts, or a value it could not find, keeps its duty code out of the
// choice.
#include <cstring>

#include "flash_media/sdll_result_sector.h"
#include "flash_media/sdll_run.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "tester_link/tester_command.h"

namespace sdll {
namespace {

constexpr std::uint32_t kRegisterWidth = 4;
constexpr std::uint32_t kDutyRegisters[] = {0x04002180, 0x04002184};
constexpr std::uint32_t kDutyFieldShift = 8;  // bits 8-11
constexpr std::uint32_t kDutyFieldMask = 0xFu << kDutyFieldShift;
constexpr std::uint8_t kBothChannels = 0xFF;

std::uint32_t SectorValue(const std::uint8_t* sector) {
    return static_cast<std::uint32_t>(sector[4]) | static_cast<std::uint32_t>(sector[5]) << 8 |
           static_cast<std::uint32_t>(sector[6]) << 16 |
           static_cast<std::uint32_t>(sector[7]) << 24;
}

// Each register is read and written back with only its duty field changed.
bool ProgramDuty(CSlotDevice& device, std::uint32_t duty) {
    for (std::uint32_t address : kDutyRegisters) {
        if (!device.Access4ByteReg(1, address, 0, kRegisterWidth)) {
            return false;
        }
        const std::uint32_t value =
            (SectorValue(device.m_SectorBuffer) & ~kDutyFieldMask) | (duty << kDutyFieldShift);
        if (!device.Access4ByteReg(0, address, value, kRegisterWidth)) {
            return false;
        }
    }
    return true;
}

// Marks, reports and logs the values of the sector that were not found.
void NoteValuesNotFound(SdllRun& run, const ScanResultSector& result, std::uint32_t duty,
                        std::uint32_t bank, std::uint32_t die) {
    for (int i = 0; i < kResultValues; ++i) {
        if (!result.NotFound(i)) {
            continue;
        }
        run.FailCE[ScanResultSector::ChannelOf(i)][bank] = true;
        run.FailDuty[duty] = true;
        run.device.m_ErrorMessage = NotFoundText(result, i, bank, die);
        run.ReportAndLog(run.device.m_ErrorMessage);
    }
}

void StoreResult(SdllRun& run, const ScanResultSector& result, std::uint32_t duty,
                 std::uint32_t bank, std::uint32_t die) {
    std::uint32_t* row = run.device.ScanWindowTable[duty];
    for (int i = 0; i < kResultValues; ++i) {
        const auto channel = static_cast<std::uint32_t>(ScanResultSector::ChannelOf(i));
        const auto item = static_cast<std::uint32_t>(i % kValuesPerChannel);
        row[WindowIndex(channel, bank, die, item, run.banks, run.dies)] = result.value[i];
    }
    for (int c = 0; c < kResultChannels; ++c) {
        run.HW_Rd[c] = result.HW_Rd[c];
        run.HW_Wr[c] = result.HW_Wr[c];
    }
}

// One sweep; false ends the step (a refused key or a failed result read), an aborted sweep
// does not.
bool SweepDie(SdllRun& run, std::uint32_t duty, std::uint32_t bank, std::uint32_t die) {
    CSlotDevice& device = run.device;
    if (!device.DoSetAPKey(1, 300)) {
        device.WriteReport("Scan Window APKey Fail", true);
        return run.Fail(device.m_ErrorCode, device.m_ErrorMessage);
    }
    if (!device.m_Tester->Scan_SDLL(device.m_PageBuffer1, kBothChannels,
                                    static_cast<std::uint8_t>(bank), static_cast<std::uint8_t>(die),
                                    run.sectorsPerPage)) {
        run.ReportAndLog(
            platform::Format("Scan_SDLL Command Abort!!.Duty:%u Bank:%u  Die:%u", duty, bank, die));
        run.FailDuty[duty] = true;
        return true;
    }
    if (!device.DoSetAPKey(1, 300)) {
        return false;
    }
    std::memset(device.m_SectorBuffer, 0, 512);
    if (!device.m_Tester->DirectReadSRAM(device.m_SectorBuffer, 1, 0, 0)) {
        return run.Fail("I_S21", "Issue DirectReadSRAM Command Failed !!!");
    }
    const ScanResultSector result = ScanResultSector::Decode(device.m_SectorBuffer);
    NoteValuesNotFound(run, result, duty, bank, die);
    run.ReportAndLog(platform::Format("Duty : %u Bank : %u  Die : %u", duty, bank, die));
    StoreResult(run, result, duty, bank, die);
    for (int c = 0; c < kResultChannels; ++c) {
        const std::uint16_t* v = result.value + c * kValuesPerChannel;
        run.ReportAndLog(
            platform::Format("CH %d Read-Min : %d Read-Max : %d Write-Min : %d Write-Max : %d", c,
                             v[0], v[1], v[2], v[3]));
    }
    return true;
}

}  // namespace

bool ScanDuties(SdllRun& run) {
    for (std::uint32_t i = run.startIndex; i < run.endIndex; ++i) {
        const std::uint32_t duty = DutyOrder[i];
        if (!ProgramDuty(run.device, duty)) {
            return false;
        }
        for (std::uint32_t b = 0; b < run.banks; ++b) {
            for (std::uint32_t e = 0; e < run.dies; ++e) {
                if (!SweepDie(run, duty, b, e)) {
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace sdll
