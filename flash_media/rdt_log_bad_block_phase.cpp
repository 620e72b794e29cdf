// The bad-block log of the RDT read-out: its records counted per CE, channel and plane for the
// evaluation and listed in the report and the BadBlock CSV file, its ECC-bit section in the ECCBit
// CSV file. A run that did not complete only shows its loop marks.
#include "flash_media/rdt_log_readout.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"

namespace {

constexpr char kColumnsTail[] =
    ",Physical block address,page number,Total Loop,Run Loop,Run Cycle,Step number,Stage "
    "number,Over threshold correctable bit,Time Stamp";

}  // namespace

bool ReadRdtBadBlockLog(CSlotDevice& device, RdtReadout& readout) {
    RdtLogBuffer log;
    if (!FetchRdtLog(device, RdtLogKind::kBadBlock, readout.badBlockSectors, log)) {
        return false;
    }
    RdtLogFile badBlockCsv;
    RdtLogFile eccBitCsv;
    if (readout.saveCsv &&
        (!CreateRdtCsv(device, readout, "BadBlock", "BadBlock",
                       (std::string("Fail Type,CE,Channel,Plane") + kColumnsTail).c_str(),
                       badBlockCsv) ||
         !CreateRdtCsv(device, readout, "ECCBit", "ECCBit",
                       "CE,Physical block address,Max Error bit per block", eccBitCsv))) {
        return false;
    }
    readout.rows = false;
    if (readout.notCompleted) {
        device.WriteReport("Loop Mark,CE,Channel,Total_loop,Loop", true);
        rdtlog::ScanLoopMarks(log.bytes.get(), log.size, device.m_RDTTotalLoops,
                              CeNumbering::Of(device), [&](const std::string& line) { device.WriteReport(line, true); });
        return true;
    }
    device.WriteReport("Bad Block Log:", true);
    device.WriteReport(std::string("Fail Type,CE,Channel,plane") + kColumnsTail, true);
    const rdtlog::BadBlockScan scan = rdtlog::ScanBadBlockLog(
        log.bytes.get(), log.size, std::uint64_t{device.m_SysInfoDword40} * 512,
        device.m_PlaneNumber, CeNumbering::Of(device), readout.counts,
        [&](const std::string& row) {
            badBlockCsv.Append(row + "\r\n");
            device.WriteReport(row, true);
        },
        [&](const std::string& entry) { eccBitCsv.Append(entry + "\r\n"); });
    readout.rows = scan.rows;
    readout.lastScanStop = scan.groupsRead;
    return true;
}
