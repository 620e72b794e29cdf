// Scan mode of the bad-block scan: the table must be the one the drive's RDT run built (on the MP
// and ReMP stations), then the early bad blocks of every CE, die and plane are counted, reported,
// judged against the limit per plane and, on request, listed by address.
#include <cstring>

#include "flash_media/rdt_log_scan.h"
#include "flash_media/rdt_log_settings.h"
#include "flash_media/scan_bad_run.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/station_utils.h"

namespace scanbad {
namespace {

constexpr std::int32_t kStationMP = 3;
constexpr std::int32_t kStationReMP = 4;
constexpr char kTableNotRead[] = "Issue Read BBT Command Failed !!!";

// The RDT record's CE map, when it carries one, becomes the drive's.
void TakeRdtCeMap(CSlotDevice& device, const std::uint8_t* rdt) {
    if ((rdtlog::Le16(rdt + 12) & 0x02) != 0) {
        device.m_CEMap = rdtlog::Le16(rdt + 19);
        device.DoSetCEMap(0, true);
    }
}

bool MatchRequired(const CSlotDevice& device) {
    if (device.m_StationNumber == kStationReMP) {
        return platform::GetProfileInt(gParamIniPath.Get(), GetStationFolderName(kStationReMP),
                                       param_ini::kCheckBBTKey, param_ini::kCheckBBTDefault) == 1;
    }
    return device.m_StationNumber == kStationMP;
}

void ReportEarlyCounts(CSlotDevice& device, std::int32_t position, std::uint32_t die,
                       const std::uint32_t (&counts)[4], std::uint32_t planes) {
    if (planes != 0) {
        device.WriteReport(
            platform::Format("     CENo_%d/Die_%d-> Early Bad Count: ", position, die) +
                PlaneList(counts, planes, ", "),
            true);
    }
}

// The early bad blocks of one CE index and die, one line per address.
void ListEarlyAddresses(Run& run, std::uint32_t ce, std::uint32_t die) {
    CSlotDevice& device = run.device;
    const std::uint32_t sectors = run.ListSectors();
    std::memset(device.m_PageBuffer2, 0, std::size_t{sectors} * 512);
    device.ListBadBlockAddresses(device.m_PageBuffer2, ce, die, run.header, 1, 0xFF);
    std::uint32_t count = 0;
    for (std::uint32_t plane = 0; plane < run.HandledPlanes(); ++plane) {
        count += run.early[ce][die][plane];
    }
    device.WriteReport(run.CountShare("Early Bad Block", count), true);
    // The counter may count blocks the lister leaves out; never read past this die's list.
    const std::uint32_t shown = count < sectors * 256 ? count : sectors * 256;
    for (std::uint32_t i = 0; i < shown; ++i) {
        const std::uint16_t block = rdtlog::Le16(device.m_PageBuffer2 + 2 * i);
        if (block != 0xFFFF) {
            device.WriteReport(
                platform::Format("               Early  Bad Block_%d (0x%04x)", block, block),
                true);
        }
    }
}

}  // namespace

bool ScanEarlyBad(Run& run) {
    CSlotDevice& device = run.device;
    device.WriteReport(platform::Format("FlashNumber=%d, MaxBad_perPlane/Die=%d", device.m_CECount,
                                        run.limitPerPlane),
                       true);
    device.m_ErrorMessage = platform::Format("Get CE Map=%x", device.m_CEMap);
    device.WriteReport(device.m_ErrorMessage, true);

    std::uint8_t rdt[64] = {};
    std::uint16_t rdtChecksum = 0xFFFF;
    std::uint16_t tableChecksum = 0xFFFF;
    const bool rdtRead = device.DoReadRDTInfo(rdt, &rdtChecksum);
    if (rdtRead) {
        TakeRdtCeMap(device, rdt);
    }
    const bool tableRead = device.DoReadBBT(run.header, &tableChecksum);
    if (!run.forceAddressList && MatchRequired(device)) {
        const bool builtByRdt = (rdt[17] & 0x10) != 0;
        if (!tableRead || !rdtRead || !builtByRdt || rdtChecksum != tableChecksum) {
            return device.FailStep("F_T34", "Bad blocks map is not match!!!");
        }
    }
    if (!tableRead) {
        return device.FailStep("F_T34", kTableNotRead);
    }
    device.CountBadBlocksPerPlane(run.early, run.ceLoopCount, run.header, 1, 0xFF);

    for (std::uint32_t ce = 0; ce < run.ceLoopCount; ++ce) {
        const std::int32_t position = run.Position(ce);
        if (position < 0) {
            continue;
        }
        for (std::uint32_t die = 0; die < run.Dies(); ++die) {
            ReportEarlyCounts(device, position, die, run.early[ce][die], run.HandledPlanes());
            for (std::uint32_t plane = 0; plane < run.HandledPlanes(); ++plane) {
                if (run.early[ce][die][plane] > run.limitPerPlane) {
                    run.MarkOverLimit(ce);
                }
            }
            run.WriteRecord(ce, die);
            run.AdvanceProgress();
            if (run.addressList) {
                ListEarlyAddresses(run, ce, die);
            }
        }
    }
    return true;
}

}  // namespace scanbad
