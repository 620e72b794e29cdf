// The special-test and baking-test logs of the RDT read-out: the four tables appended to the slot
// report, then the failures per CE and channel against [Options] STL_LaterBad_Spec and
// BTL_LaterBad_Spec, the over-ECC records and the TLC error-bit criterion.
#include <vector>

#include "flash_media/rdt_log_readout.h"
#include "flash_media/rdt_log_settings.h"
#include "flash_media/rdt_log_special.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"

using namespace rdt_settings;

namespace {

using rdtlog::SpecialTable;

// Lists one table. The rows go through one open report file (thousands of rows), or through the
// report writer when no report has been written yet.
bool ListTable(CSlotDevice& device, const RdtLogBuffer& log, SpecialTable table,
               rdtlog::SpecialCounts& counts, std::vector<rdtlog::CriterionEntry>& criteria) {
    device.WriteReport(rdtlog::SpecialTableTitle(table), true);
    device.WriteReport(rdtlog::SpecialTableHeader(table), true);
    RdtLogFile report;
    const bool toFile = !device.m_ReportPath.empty();
    if (toFile && !report.OpenExisting(device.m_ReportPath)) {
        return device.FailStep("A_T08", platform::Format("Open Log Save File: %s Failed!!!",
                                                         device.m_ReportPath.c_str()));
    }
    rdtlog::ScanSpecialTable(log.bytes.get(), log.size, table, CeNumbering::Of(device), counts,
                             criteria, [&](const std::string& row) {
                                 if (toFile) {
                                     report.Append("   " + row + " \r\n");
                                 } else {
                                     device.WriteReport(row, true);
                                 }
                             });
    return true;
}

// The judgement of the special tests ("STL", with the criterion list) or the baking tests ("BTL").
bool Judge(CSlotDevice& device, RdtReadout& readout, const char* name,
           const rdtlog::SpecialCounts& counts, int limit,
           const std::vector<rdtlog::CriterionEntry>* criteria) {
    readout.packages.Clear();
    const CeNumbering ces = CeNumbering::Of(device);
    bool over = false;
    for (int index = 0; index < 32; ++index) {
        const int ce = ces.Position(index);
        for (int channel = 0; channel < 4; ++channel) {
            const std::uint32_t count = counts.failures[index][channel];
            if (static_cast<std::int64_t>(count) > limit) {
                device.m_ErrorMessage = platform::Format(
                    "[Error] (CENo_%d,CHNo_%d)%s Later Bad Number(%u) over Spec(%d)", ce, channel,
                    name, count, limit);
                device.WriteReport(device.m_ErrorMessage, true);
                readout.packages.Add(ce);
                over = true;
            }
        }
    }
    if (over) {
        return device.FailStep(
            "F_T36",
            platform::Format("RDT %s Testing failed!!! Replace above abnormal Flash.", name) +
                readout.packages.Closed());
    }
    if (counts.overEcc) {
        return device.FailStep("F_T37",
                               platform::Format("Have found Over ECC in %s log !!!", name));
    }
    if (criteria != nullptr && ParamInt(param_ini::kSpecialTestCheckECC) != 0) {
        for (const rdtlog::CriterionEntry& entry : *criteria) {
            device.WriteReport(rdtlog::CriterionLine(entry), true);
        }
        if (!criteria->empty()) {
            return device.FailStep("F_T40", "Max Error Bit Over Criteria.");
        }
    }
    return true;
}

}  // namespace

bool ReadRdtSpecialLog(CSlotDevice& device, RdtReadout& readout) {
    RdtLogBuffer log;
    if (!FetchRdtLog(device, RdtLogKind::kSpecial, device.m_RDTLogSectors, log)) {
        return false;
    }
    std::vector<rdtlog::CriterionEntry> criteria;
    rdtlog::SpecialCounts stl;
    rdtlog::SpecialCounts btl;
    for (const SpecialTable table : rdtlog::kSpecialTables) {
        const bool special = table == SpecialTable::kTlcStl || table == SpecialTable::kSlcStl;
        if (!ListTable(device, log, table, special ? stl : btl, criteria)) {
            return false;
        }
        if (table == SpecialTable::kSlcStl &&
            !Judge(device, readout, "STL", stl, readout.stlLimit, &criteria)) {
            return false;
        }
        if (table == SpecialTable::kSlcBtl &&
            !Judge(device, readout, "BTL", btl, readout.btlLimit, nullptr)) {
            return false;
        }
    }
    return true;
}
