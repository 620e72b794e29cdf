// The bad-block limits of the RDT read-out (reported before the special log is read) and the
// evaluation of the bad-block log's counts per CE, channel and plane against them.
#include <algorithm>

#include "flash_media/rdt_log_limits.h"
#include "flash_media/rdt_log_readout.h"
#include "flash_media/rdt_log_settings.h"
#include "platform/text.h"
#include "slot_engine/block_info_record.h"
#include "slot_engine/ce_numbering.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_globals.h"

using namespace rdt_settings;

namespace {

// The firmware's per-plane figure: the dies times the factor of the first row that fits.
std::uint32_t DieSizeTableValue(const CSlotDevice& d, std::uint32_t dieSizeGB) {
    // A row applies when the drive's flags match and its die size equals the one asked for. With 2
    // dies per flash and a factor of 240 the result is 480; when no row fits it is 0.
    struct Row {
        bool applies;
        std::uint32_t dieSizeGB;
        std::uint32_t factor;
    };
    const Row rows[] = {
        {d.m_SupportDPSTable && d.m_IsMLCFlash && d.m_TwoPlane, 8, 130},
        {d.m_SupportDPSTable && d.m_IsMLCFlash && d.m_FourPlane, 16, 240},
        {d.m_SupportDPSTable && d.m_IsMLCFlash && !d.m_FourPlane && d.m_TwoPlane, 16, 176},
        {d.m_SupportDPSTable && !d.m_IsMLCFlash && d.m_IsTLCFlash && d.m_TwoPlane, 16, 154},
        {!d.m_SupportDPSTable && d.m_SysInfoE1Bit7 && d.m_FourPlane, 32, 148},
    };
    for (const Row& row : rows) {
        if (row.applies && row.dieSizeGB == dieSizeGB) {
            return d.m_DiePerFlash * row.factor;
        }
    }
    return 0;
}

// A line kept in m_ErrorMessage and written plain.
void ReportLine(CSlotDevice& device, std::string line) {
    device.m_ErrorMessage = std::move(line);
    device.WriteReport(device.m_ErrorMessage, true);
}

// "<label> CE: %d, CH: %d, Plane0=%d[, Plane1=%d ...]" for the drive's planes.
void PlaneLine(CSlotDevice& device, const char* label, int ce, int channel,
               const std::array<std::uint32_t, 4>& planes) {
    // The array has four entries, so a plane count outside 1 to 4 writes no line instead of
    // reading past its end.
    if (device.m_PlaneNumber < 1 || device.m_PlaneNumber > 4) {
        return;
    }
    std::string line = platform::Format("%s CE: %d, CH: %d", label, ce, channel);
    for (std::uint32_t p = 0; p < device.m_PlaneNumber; ++p) {
        line += platform::Format(", Plane%u=%u", p, planes[p]);
    }
    ReportLine(device, line);
}

// Adds all four planes whatever the drive's plane count is, so a record with a plane number the
// drive's lines do not show still enters the totals.
std::uint32_t Sum(const std::array<std::uint32_t, 4>& planes) {
    return planes[0] + planes[1] + planes[2] + planes[3];
}

// The "RDT Result" page's limit, taken once: the first present CE/channel of the first read-out
// after the page set it.
void TakePageLimit(CSlotDevice& device, RdtReadout& readout) {
    // The exchange clears the flag while reading it, so one request from the page is used by one
    // call. The request is spent even if the text below turns out to hold no limit.
    if (!gRDTResultRerun.exchange(false)) {
        return;
    }
    std::string text = gRDTBadBlockLimit.Get();
    // Without a limit from the page, the one worked out by ReportRdtLimits stays in force.
    if (text.empty() || text == "0") {
        return;
    }
    device.WriteReport(platform::Format("RDT Result Bad Block limit = %s", text.c_str()), true);
    // The text must still have its percent sign here, because PageLimitPerPlane takes a text
    // without one as a plain block count. The sign is erased only afterwards.
    readout.perPlaneLimit = rdtlog::PageLimitPerPlane(text, device.m_MaxBlockPerCE,
                                                      device.m_DiePerFlash, device.m_PlaneNumber);
    if (text.find('%') != std::string::npos) {
        text.erase(std::remove(text.begin(), text.end(), '%'), text.end());
        gRDTBadBlockLimit.Set(text);
    }
    device.WriteReport(platform::Format("RDT Result max bad per plane = %u", readout.perPlaneLimit),
                       true);
}

}  // namespace

// Works out the per-plane and total limits and leaves them in the readout, so it has to run before
// EvaluateRdtBadBlocks, which reads both. The limits also go to the report and, when there is one,
// to the block info record.
void ReportRdtLimits(CSlotDevice& device, RdtReadout& readout) {
    const std::uint32_t blocks = device.m_MaxBlockPerCE;
    // This figure is only reported and does not enter the limits below. The industrial setting is
    // tested last and wins when both are on: 4096 blocks give 163 by default, 292 for partial size
    // and 81 for industrial.
    std::uint32_t setting = blocks / 25;
    if (ParamInt(param_ini::kUsePartialSize) == 1) {
        setting = blocks / 14;
    }
    if (ParamInt(param_ini::kIndustrialSpecification) == 1) {
        setting = blocks / 50;
    }
    if (ParamInt(param_ini::kSkipBadLimitByFW) == 0) {
        const std::uint32_t dieSize =
            rdtlog::DieSizeGB(device.m_CECapacityCode, device.m_DiePerFlash);
        device.WriteReport(platform::Format("Die Size = %u GB", dieSize), true);
        device.WriteReport(
            platform::Format("(FW)Max_badblock_perplane = %u (Setting)Max_badblock_perplane = %u",
                             setting, DieSizeTableValue(device, dieSize)),
            true);
    }
    const std::uint32_t earlyLimit =
        rdtlog::EarlyBadLimit(ParamText(param_ini::kEarlyBadLimit, 19),
                              ParamText(param_ini::kEarlyBadLimitPercent, 4), blocks);

    auto percent = static_cast<std::uint32_t>(ParamInt(param_ini::kScanMaxBadPercent));
    // A percentage of 0 in the settings means that the device chooses one by its nominal capacity.
    // If that is 0 as well, the per-plane limit becomes 0, which turns the plane check in
    // EvaluateRdtBadBlocks off.
    if (percent == 0) {
        const std::uint32_t capacity = device.GetNominalCapacity();
        percent = device.GetAutoCapacityMaxBadPercent(capacity);
        if (percent != 0) {
            device.WriteReport(platform::Format("Get XCE %u GB, Max Bad block number Percent= %u ",
                                                capacity, percent),
                               true);
        }
    }
    // With 4096 blocks, 4 percent, 2 dies and 2 planes the per-plane limit is 40 and the total
    // limit is 163. The total is per CE and is not divided by dies or planes.
    readout.perPlaneLimit =
        rdtlog::PerPlaneBadLimit(blocks, percent, device.m_DiePerFlash, device.m_PlaneNumber);
    readout.allBadLimit = blocks * percent / 100;
    device.WriteReport(platform::Format("Die Per Flash= %u;", device.m_DiePerFlash), true);
    device.WriteReport(platform::Format("Plane Number = %u;", device.m_PlaneNumber), true);
    device.WriteReport(platform::Format("Max Block Per CE= %u; ", blocks), true);
    device.WriteReport(platform::Format("Get Max Bad block number Percent= %u ", percent), true);
    device.WriteReport(
        platform::Format("Get Max Bad block number per Plane= %u", readout.perPlaneLimit), true);
    device.WriteReport(platform::Format("Max All Bad Block = %u, EarlyBad_Spec = %u",
                                        readout.allBadLimit, earlyLimit),
                       true);
    // The larger of the two limits holds: a total of 163 with an early limit of 200 becomes 200.
    // This comes before the block info is filled, so the record gets the raised value.
    if (earlyLimit > readout.allBadLimit) {
        readout.allBadLimit = earlyLimit;
        device.WriteReport(platform::Format("Max All Bad Block = EarlyBad_Spec = %u", earlyLimit),
                           true);
    }
    if (readout.blockInfo != nullptr) {
        // Copies just the three letters, without a terminating zero.
        std::copy_n("RDT", 3, readout.blockInfo->Kind);
        readout.blockInfo->MaxBadPerPlane = readout.perPlaneLimit;
        readout.blockInfo->MaxBadTotal = readout.allBadLimit;
    }
}

// Goes through the CEs and channels, adds up their counts, reports them and checks each plane.
// Tables are indexed by the raw CE index, while report lines and the package list use the CE's
// position. The total limit is only printed here; the per-plane limit alone decides the outcome.
void EvaluateRdtBadBlocks(CSlotDevice& device, RdtReadout& readout) {
    ReportLine(device, platform::Format("[All Bad Spec] %u", readout.allBadLimit));
    ReportLine(device, platform::Format("[Plane Bad Spec] %u", readout.perPlaneLimit));
    readout.packages.Clear();
    readout.totalLater = 0;
    const rdtlog::BadBlockCounts& counts = readout.counts;
    const CeNumbering ces = CeNumbering::Of(device);
    bool over = false;
    for (int ce = 0; ce < 32; ++ce) {
        // A CE left out here adds nothing to totalLater, and its block info entries keep the
        // values they had.
        if (!rdtlog::EvaluatesCe(ce, ces.positionMask, ces.dynamicCe)) {
            continue;
        }
        const int shown = ces.Position(ce);
        for (int ch = 0; ch < 4; ++ch) {
            const auto& early = counts.early[ce][ch];
            const auto& later = counts.later[ce][ch];
            const auto& slcLater = counts.slcLater[ce][ch];
            const bool present = counts.present[ce][ch];
            const std::uint32_t earlySum = Sum(early);
            const std::uint32_t rdtSum = Sum(later) + Sum(slcLater);
            readout.totalLater += rdtSum;
            if (present) {
                PlaneLine(device, "[Early Bad]  ", shown, ch, early);
                PlaneLine(device, "[Later Bad]  ", shown, ch, later);
                PlaneLine(device, "[A2Later Bad]", shown, ch, slcLater);
            }
            // Done before the test for presence, so a channel without records gets zeros in place
            // of older values. Normal and SLC failures are merged into one RDT figure.
            if (readout.blockInfo != nullptr) {
                for (int p = 0; p < 4; ++p) {
                    readout.blockInfo->FactoryBad[ce][ch][p] = early[p];
                    readout.blockInfo->RDTBad[ce][ch][p][0] = later[p] + slcLater[p];
                }
            }
            if (!present) {
                continue;
            }
            // Must come before the plane check, because it may replace the per-plane limit for
            // this channel and those that follow.
            TakePageLimit(device, readout);
            // A limit of 0 means no check. A plane may reach the limit but not pass it: with a
            // limit of 40, counts of 10, 25 and 5 are accepted, and one more block is an error.
            for (int p = 0; p < 4 && readout.perPlaneLimit != 0; ++p) {
                const std::uint32_t all = early[p] + later[p] + slcLater[p];
                if (all > readout.perPlaneLimit) {
                    ReportLine(device,
                               platform::Format("[Error] CE: %d, CH: %d, P%d, All Bad PrePlane "
                                                "Number(%u) over Spec(%u)",
                                                shown, ch, p, all, readout.perPlaneLimit));
                    readout.packages.Add(shown);
                    over = true;
                }
            }
            device.WriteReport(
                platform::Format(
                    "[total] CE_%d, CH_%d: All Bad= %u, Manufacture Bad= %u, RDT Bad= %u", shown,
                    ch, earlySum + rdtSum, earlySum, rdtSum),
                true);
        }
    }
    // When going over the limit is tolerated, the error lines and the package list remain but the
    // result is left alone. The pass flag is only ever cleared here, so the caller has to set it
    // beforehand.
    if (over && !readout.tolerateOverLimit) {
        device.FailStep("F_T31", "[end]RDT Testing failed!!! Replace above abnormal Flash." +
                                     readout.packages.Closed());
        readout.pass = false;
    }
}
