// Check-mode address listing of the bad-block scan: every bad block of a CE index and die, one line
// per block, grouped by plane and by kind of failure. The block-map viewer reads these lines back
// (split at ",", ";" and "("), so their punctuation is an interface.
#include <cstring>

#include "flash_media/rdt_log_scan.h"
#include "flash_media/scan_bad_run.h"
#include "platform/text.h"

namespace scanbad {
namespace {

constexpr const char* kLaterLabels[kLaterLists] = {
    "Raid Read Bad", "Erase Bad",     "Program Bad",     "Read Bad",     "RDT_Bad",
    "Raid Read Bad", "Erase Bad-Run", "Program Bad-Run", "Read Bad-Run", "Raid Read Bad-Run",
};
constexpr std::uint32_t kRdtBadList = 4;

// Lines whose run of blanks before the kind is four instead of five: plane slice 0 of lists 3, 4
// and 8 with two planes; slices 0 of lists 2, 3, 4, 7 and 8 and slice 1 of list 4 with four.
bool ShortIndent(std::uint32_t planes, std::uint32_t list, std::uint32_t slice) {
    if (planes == 2) {
        return slice == 0 && (list == 3 || list == 4 || list == 8);
    }
    if (planes == 4) {
        return (slice == 0 && (list == 2 || list == 3 || list == 4 || list == 7 || list == 8)) ||
               (slice == 1 && list == 4);
    }
    return false;
}

// Walks `list` in plane slices of `counts` entries each (never past `capacity` entries) and calls
// line(block, slice) for every entry that is not 0xFFFF.
template <class Line>
void ForEachListed(const std::uint8_t* list, const std::uint32_t (&counts)[4], std::uint32_t planes,
                   std::uint32_t capacity, Line&& line) {
    std::uint32_t entry = 0;
    for (std::uint32_t slice = 0; slice < planes; ++slice) {
        for (std::uint32_t i = 0; i < counts[slice] && entry < capacity; ++i, ++entry) {
            const std::uint16_t block = rdtlog::Le16(list + 2 * entry);
            if (block != 0xFFFF) {
                line(block, slice);
            }
        }
    }
}

// "Plane:0" with one plane, else the plane the block number gives.
std::uint32_t ShownPlane(std::uint16_t block, std::uint32_t planes) {
    return planes == 1 ? 0 : block % planes;
}

}  // namespace

void BuildAddressLists(Run& run, std::uint32_t ce, std::uint32_t die) {
    CSlotDevice& device = run.device;
    const std::size_t bytes = std::size_t{run.ListSectors()} * 512;
    if (run.kinds == 0 || run.kinds == 2) {
        for (std::uint32_t list = 0; list < kLaterLists; ++list) {
            // Listed aside: the lister fills 64 KB, more than one slot may hold.
            std::memset(device.m_PageBuffer2, 0, bytes);
            device.ListBadBlockAddresses(device.m_PageBuffer2, ce, die, run.header, 10,
                                         list == 0 ? 0xFF : static_cast<std::uint8_t>(list));
            std::memcpy(device.m_PageBuffer1 + list * bytes, device.m_PageBuffer2, bytes);
        }
    }
    if (run.kinds == 0 || run.kinds == 3) {
        std::memset(device.m_PageBuffer2, 0, bytes);
        device.ListBadBlockAddresses(device.m_PageBuffer2, ce, die, run.header, 9, 0xFF);
    }
}

void ReportAddressLists(Run& run, std::uint32_t ce, std::uint32_t die) {
    CSlotDevice& device = run.device;
    const std::uint32_t planes = run.HandledPlanes();
    const std::uint32_t capacity = run.ListSectors() * 256;
    const std::int32_t position = run.Position(ce);
    const std::int32_t channel = position / 8;
    std::uint32_t all = 0;
    for (std::uint32_t plane = 0; plane < planes; ++plane) {
        all += run.early[ce][die][plane] + run.later[0][ce][die][plane];
    }
    device.WriteReport(run.CountShare("Bad Block", all), true);

    if (run.kinds == 0 || run.kinds == 3) {
        ForEachListed(device.m_PageBuffer2, run.early[ce][die], planes, capacity,
                      [&](std::uint16_t block, std::uint32_t) {
                          device.WriteReport(
                              platform::Format(
                                  "     Channel:%d,CE:%d,Die:%d,Plane:%d,    Early Bad "
                                  "Block_%d (0x%04x)",
                                  channel, position, die, ShownPlane(block, planes), block, block),
                              true);
                      });
    }
    for (std::uint32_t list = 0; list < kLaterLists; ++list) {
        const std::uint8_t* slot = device.m_PageBuffer1 + std::size_t{list} * capacity * 2;
        ForEachListed(
            slot, run.later[list][ce][die], planes, capacity,
            [&](std::uint16_t block, std::uint32_t slice) {
                const char* blanks = ShortIndent(planes, list, slice) ? "    " : "     ";
                const bool rdtBad = list == kRdtBadList;
                device.WriteReport(
                    platform::Format("     Channel:%d,CE:%d,Die:%d,Plane:%d%c%s%s Bad "
                                     "Block_%d (0x%04x)%s",
                                     channel, position, die, ShownPlane(block, planes),
                                     rdtBad ? ',' : ';', blanks, rdtBad ? "Early" : "Later", block,
                                     block, kLaterLabels[list]),
                    true);
            });
    }
}

}  // namespace scanbad
