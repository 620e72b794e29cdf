// Check mode of the bad-block scan: the early and the later bad blocks of every CE, die and plane,
// judged per plane against the limit (early plus later) and per CE against the later limit; the
// "Later Bad Result" page's own limit is taken once, at the first die.
#include <algorithm>
#include <cstring>

#include "flash_media/rdt_log_limits.h"
#include "flash_media/scan_bad_run.h"
#include "platform/text.h"
#include "slot_engine/station_globals.h"

namespace scanbad {
namespace {

// The page's limit replaces the configured one: a count, or a percent of the CE's blocks.
void TakeLaterBadResultLimit(Run& run) {
    // The flag works once: the first die that gets here takes the limit, and later dies keep using
    // the value left in run.limitPerPlane.
    if (!gLaterBadRerun) {
        return;
    }
    CSlotDevice& device = run.device;
    const std::string text = gLaterBadBlockLimit.Get();
    if (!text.empty() && text != "0") {
        device.WriteReport(platform::Format("Later Bad Result Bad Block limit = %s", text.c_str()),
                           true);
        // Computed from the text while it still has its percent sign, which is dropped from the
        // stored setting only afterwards: "5%" is stored as "5".
        run.limitPerPlane = rdtlog::PageLimitPerPlane(text, device.m_MaxBlockPerCE,
                                                      device.m_DiePerFlash, device.m_PlaneNumber);
        if (text.find('%') != std::string::npos) {
            std::string digits = text;
            digits.erase(std::remove(digits.begin(), digits.end(), '%'), digits.end());
            gLaterBadBlockLimit.Set(digits);
        }
        device.WriteReport(
            platform::Format("Later Bad Result max bad pre plane = %d", run.limitPerPlane), true);
    }
    // Cleared even when the text was empty or "0"; in that case the configured limit stays in
    // force.
    gLaterBadRerun = false;
}

// The one count line of kinds 2 (later) and 3 (early).
std::string KindCountLine(const char* kind, std::int32_t position, std::uint32_t die,
                          const std::uint32_t (&counts)[4], std::uint32_t planes) {
    // A single plane is shown as a bare number; more planes are listed, as in "Plane0=3,
    // Plane1=5".
    if (planes == 1) {
        return platform::Format("     CENo_%d/Die_%d-> %s Bad Count= %d", position, die, kind,
                                counts[0]);
    }
    return platform::Format("     CENo_%d/Die_%d-> %s Bad Count: ", position, die, kind) +
           PlaneList(counts, planes, ", ");
}

// The count lines of one die by kinds, and the plane judgement.
void ReportAndJudgeDie(Run& run, std::uint32_t ce, std::int32_t position, std::uint32_t die) {
    CSlotDevice& device = run.device;
    const std::uint32_t planes = run.HandledPlanes();
    if (planes == 0) {
        return;
    }
    const std::uint32_t(&early)[4] = run.early[ce][die];
    // List 0 is the one filled for both kinds that count later blocks; the higher lists are filled
    // only with addressList.
    const std::uint32_t(&later)[4] = run.later[0][ce][die];
    // Eight positions make a channel, so position 10 belongs to channel 1.
    const std::int32_t channel = position / 8;
    switch (run.kinds) {
        case 0:
            device.WriteReport(platform::Format("     CENo_%d/Die_%d-> Channel:%d,EarlyBad:",
                                                position, die, channel) +
                                   PlaneList(early, planes, ","),
                               true);
            device.WriteReport(
                platform::Format("                      Channel:%d,LaterBad:", channel) +
                    PlaneList(later, planes, ","),
                true);
            if (run.addressList) {
                for (std::uint32_t plane = 0; plane < planes; ++plane) {
                    // Each cause is the sum of two of the separate later lists, for example lists
                    // 1 and 6 for erase.
                    const auto sum = [&](std::uint32_t a, std::uint32_t b) {
                        return run.later[a][ce][die][plane] + run.later[b][ce][die][plane];
                    };
                    const std::string tag =
                        planes == 1 ? std::string() : platform::Format("<Plane%d>", plane);
                    device.WriteReport(
                        platform::Format("          %s<Erase= %d; Program= %d; "
                                         "Read= %d>",
                                         tag.c_str(), sum(1, 6), sum(2, 7), sum(3, 8)),
                        true);
                }
            }
            break;
        case 2:
            device.WriteReport(KindCountLine("Later", position, die, later, planes), true);
            // Returning here skips the plane judgement, so kind 2 is held only against the later
            // limit per CE in CheckBadBlocks.
            return;
        case 3:
            device.WriteReport(KindCountLine("Early", position, die, early, planes), true);
            break;
        default:
            return;
    }
    for (std::uint32_t plane = 0; plane < planes; ++plane) {
        // Kind 0 judges early plus later, kind 3 early alone. A count equal to the limit passes:
        // with a limit of 40, 30 early and 10 later are accepted, and one more marks the CE. The
        // capacity selection of scan mode is stricter and rejects a count at its limit.
        const std::uint32_t count = early[plane] + (run.kinds == 0 ? later[plane] : 0);
        if (count > run.limitPerPlane) {
            run.MarkOverLimit(ce);
        }
    }
}

// Guards both the filling of the later counts and their summing per CE, so the two stay in step.
bool CountsLater(const Run& run) {
    return run.kinds == 0 || run.kinds == 2;
}

}  // namespace

// The counts array has four entries, so planes must not exceed 4; 0 planes give an empty text.
std::string PlaneList(const std::uint32_t (&counts)[4], std::uint32_t planes,
                      const char* separator) {
    std::string text;
    for (std::uint32_t plane = 0; plane < planes; ++plane) {
        text += platform::Format("%sPlane%d=%d", plane == 0 ? "" : separator, plane, counts[plane]);
    }
    return text;
}

bool CheckBadBlocks(Run& run) {
    CSlotDevice& device = run.device;
    device.WriteReport(
        platform::Format("FlashNumber=%d, MaxBad_perPlane/Die=%d, Max.Later Bad=%d/CE",
                         device.m_CECount, run.limitPerPlane, run.laterLimitPerCe),
        true);
    if (run.forceAddressList && run.withDetails && !ReportDriveDetails(run)) {
        return false;
    }
    std::uint8_t rdt[64] = {};
    // A failed read of the RDT information does not stop the check; the outcome is handed to the
    // summary along with the buffer, which starts zeroed. A failed read of the bad-block table
    // does end it.
    const bool rdtRead = device.DoReadRDTInfo(rdt, nullptr);
    if (!device.DoReadBBT(run.header, nullptr)) {
        return device.FailStep("F_T34", "Issue Read BBT Command Failed !!!");
    }
    ReportTableSummary(run, rdt, rdtRead);

    if (CountsLater(run)) {
        // The separate lists are needed only for the breakdown and the address lists, so without
        // addressList just list 0 is counted.
        const std::uint32_t lists = run.addressList ? kLaterLists : 1;
        for (std::uint32_t list = 0; list < lists; ++list) {
            // List 0 is counted with 0xFF and each further list with its own number. All counting
            // must be done before the CE loop below, which only reads the arrays.
            device.CountBadBlocksPerPlane(run.later[list], run.ceLoopCount, run.header, 2,
                                          list == 0 ? 0xFF : static_cast<std::uint8_t>(list));
        }
    }
    if (run.kinds == 0 || run.kinds == 3) {
        device.CountBadBlocksPerPlane(run.early, run.ceLoopCount, run.header, 1, 0xFF);
    }

    for (std::uint32_t ce = 0; ce < run.ceLoopCount; ++ce) {
        const std::int32_t position = run.Position(ce);
        // A CE with a negative position is left out entirely: no lines, no judgement, no record
        // and no progress step.
        if (position < 0) {
            continue;
        }
        std::uint32_t laterTotal = 0;
        for (std::uint32_t die = 0; die < run.Dies(); ++die) {
            if (run.addressList) {
                BuildAddressLists(run, ce, die);
            }
            // Must come before the judgement, so that the first die is already held against the
            // page's limit.
            TakeLaterBadResultLimit(run);
            ReportAndJudgeDie(run, ce, position, die);
            if (CountsLater(run)) {
                for (std::uint32_t plane = 0; plane < run.HandledPlanes(); ++plane) {
                    laterTotal += run.later[0][ce][die][plane];
                }
            }
            run.WriteRecord(ce, die);
            if (run.addressList) {
                ReportAddressLists(run, ce, die);
            }
            run.AdvanceProgress();
        }
        // The total covers all dies and handled planes of this CE, and a limit of 0 turns the test
        // off. With a limit of 20, dies with 12 and 9 later blocks give 21 and mark the CE.
        // Outside scan mode, laterOver makes DecideResult report F_J27 ahead of the general F_J10.
        if (CountsLater(run) && run.laterLimitPerCe != 0 && laterTotal > run.laterLimitPerCe) {
            run.MarkOverLimit(ce);
            run.laterOver = true;
        }
    }
    // True means that the check ran to its end, even with CEs over a limit; DecideResult draws the
    // verdict from the marks left in run.
    return true;
}

}  // namespace scanbad
