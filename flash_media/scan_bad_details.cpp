// Check-mode detail lines of the bad-block scan: on the "Later Bad Result" page's request the
// firmware revision, the info block's bad-block percent and the SMART spare blocks; always the
// table's totals and, when the drive kept one, the summary of its last RDT run.
#include <cstring>

#include "flash_media/rdt_log_scan.h"
#include "flash_media/scan_bad_run.h"
#include "platform/text.h"
#include "steps/ata_text.h"
#include "tester_link/tester_command.h"

namespace scanbad {
namespace {

// Turns raw drive data into report text, every line going out through WriteReport.
// ReportDriveDetails reads identify data, the info block and SMART in that order; only a failed
// identify stops it, the other failures become report lines. ReportTableSummary counts from
// run.header, so the table has to be read into the Run first, and passes the RDT record on for
// decoding only when the caller says it was read. The helpers pick little-endian fields and flag
// bits from fixed offsets.
constexpr std::uint16_t kSpareBlockCode = 0x0305;
constexpr int kSmartAttributes = 30;

// The spare-block attribute of the SMART data, found through the entry table's codes.
void ReportSpareBlocks(CSlotDevice& device) {
    std::uint8_t smart[512] = {};
    std::uint8_t entries[512] = {};
    if (!device.DoSmartReadData(smart) || !device.ReadSmartEntry(entries)) {
        device.WriteReport("Get SMART ID fail!!", true);
        return;
    }
    // Index i ties two layouts together: 16-byte entries in the entry table and 12-byte attributes
    // in the SMART sector. With 30 rounds both stay inside their 512 bytes.
    for (int i = 0; i < kSmartAttributes; ++i) {
        const std::uint8_t* entry = entries + 16 * i;
        if (platform::Format("%02X", entry[0]) == "00") {
            continue;
        }
        if (rdtlog::Le16(entry + 8) == kSpareBlockCode) {
            // Attributes start after a 2-byte header and hold their raw value at offset 5, so i =
            // 3 reads bytes 43 to 46. A raw value of 5 on a drive with 4 CEs is printed as 20.
            const std::uint32_t raw = rdtlog::Le32(smart + 2 + 12 * i + 5);
            device.WriteReport(
                platform::Format("%s = %d", "SMART_Spare Block", raw * device.m_CECount), true);
            return;
        }
    }
}

const char* Enabled(bool enabled) {
    return enabled ? "Enable" : "Disable";
}

void ReportRdtSummary(CSlotDevice& device, const std::uint8_t* rdt) {
    // Bit 7 doubles both loop figures, so 3 of 5 prints as 6/10. The erase, program and read bits
    // mean enabled when clear, but the read-retry bit means enabled when set: 0x44 gives Erase
    // Disable, Program Enable, Read Enable, Read Retry Enable.
    const std::uint8_t flags = rdt[23];
    const std::uint32_t factor = (flags & 0x80) != 0 ? 2 : 1;
    device.WriteReport(
        platform::Format("RDT Info_RDT Loop = %d/%d", rdt[57] * factor, rdt[56] * factor), true);
    device.WriteReport(platform::Format("RDT Info_SLC ECC = %d", rdt[58]), true);
    device.WriteReport(platform::Format("RDT Info_XLC ECC = %d", rdt[59]), true);
    device.WriteReport(platform::Format("RDT Info_CE Map = %04X", rdtlog::Le16(rdt + 19)), true);
    device.WriteReport(platform::Format("RDT Info_Erase Mode = %s", Enabled((flags & 0x04) == 0)),
                       true);
    device.WriteReport(platform::Format("RDT Info_Program Mode = %s", Enabled((flags & 0x08) == 0)),
                       true);
    device.WriteReport(platform::Format("RDT Info_Read Mode = %s", Enabled((flags & 0x10) == 0)),
                       true);
    device.WriteReport(platform::Format("RDT Info_Read Retry = %s", Enabled((flags & 0x40) != 0)),
                       true);
    device.WriteReport(platform::Format("RDT_MaxTemperature = %d", rdt[48]), true);
    device.WriteReport(platform::Format("RDT_MinTemperature = %d", rdt[47]), true);
    device.WriteReport(platform::Format("RDT_Temperature    = %d", rdt[49]), true);
    // Seconds split into h:mm:ss: 3725 gives 1 hour, then 125 / 60 = 2 minutes, then 5 seconds,
    // printed as 1:02:05. This field ends at byte 63, so the record must hold 64 bytes.
    const std::uint32_t t = rdtlog::Le32(rdt + 60);
    const std::uint32_t hours = t / 3600;
    const std::uint32_t minutes = (t - 3600 * hours) / 60;
    const std::uint32_t seconds = t - 60 * minutes - 3600 * hours;
    device.WriteReport(
        platform::Format("RDT_TotalTime      = %d:%02d:%02d", hours, minutes, seconds), true);
    // The version's first character gives way to "=", and the text ends at a zero byte.
    char version[5] = {'=', static_cast<char>(rdt[51]), static_cast<char>(rdt[52]),
                       static_cast<char>(rdt[53]), '\0'};
    device.WriteReport(platform::Format("RDT_FWVersion    %s", version), true);
}

}  // namespace

bool ReportDriveDetails(Run& run) {
    CSlotDevice& device = run.device;
    std::uint8_t buffer[512] = {};
    if (!device.m_Tester->IdentifyDevice(buffer)) {
        device.m_ErrorCode = "I_x06";
        device.m_ErrorMessage = "Issue Identify Command Fail.";
        return false;
    }
    device.WriteReport("Identify_FW Version = " + AtaText(buffer, 23, 4), true);
    std::memset(buffer, 0, sizeof buffer);
    if (!device.ReadWriteInfoBlock(buffer, false)) {
        device.WriteReport("Read InfoBlock failed!!", true);
    } else {
        device.WriteReport(platform::Format("Info Block_Max Bad Percent = %d%%", buffer[475]),
                           true);
    }
    ReportSpareBlocks(device);
    return true;
}

void ReportTableSummary(Run& run, const std::uint8_t* rdtRecord, bool rdtRead) {
    CSlotDevice& device = run.device;
    std::uint32_t totals[4] = {};
    // The order of totals is fixed by the four lines below: original, RDT, run, good.
    device.CountBadBlockTotals(totals, run.ceLoopCount, run.header);
    device.WriteReport(platform::Format("Original Bad Count = %d", totals[0]), true);
    device.WriteReport(platform::Format("RDT      Bad Count = %d", totals[1]), true);
    device.WriteReport(platform::Format("Run      Bad Count = %d", totals[2]), true);
    device.WriteReport(platform::Format("All Good Blk Count = %d", totals[3]), true);
    if (rdtRead) {
        ReportRdtSummary(device, rdtRecord);
    }
}

}  // namespace scanbad
