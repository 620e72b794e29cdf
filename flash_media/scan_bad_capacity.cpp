// The last phase of the bad-block scan: the CEs over their limit with the flash packages to
// replace, the later limit of check mode and, in scan mode, the automatic capacity: the largest
// configured size whose bad-block allowance every CE meets.
#include <algorithm>
#include <vector>

#include "flash_media/bbt_walk.h"
#include "flash_media/rdt_log_settings.h"
#include "flash_media/scan_bad_run.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/block_info_record.h"
#include "steps/capacity_lists.h"

namespace scanbad {
namespace {

// The capacity the product aims at: SetSSDSize, "0" meaning the nominal capacity.
std::uint32_t TargetCapacity(CSlotDevice& device) {
    std::string text =
        platform::Trim(rdt_settings::ParamText(param_ini::kSetSSDSize, platform::RoomFor(20)));
    if (text == "0") {
        text = platform::Format("%d", device.GetNominalCapacity());
    }
    return platform::TextToUnsigned(text, 10);
}

// The first CE index with a plane at or over `limit` (the stricter judgement of this phase), or
// -1; only the CE map filters CEs here.
std::int32_t FirstCeAtLimit(const Run& run, std::uint32_t limit) {
    const CSlotDevice& device = run.device;
    for (std::uint32_t ce = 0; ce < run.ceLoopCount; ++ce) {
        if (!bbt::CeMapSelectsCe(device, ce)) {
            continue;
        }
        for (std::uint32_t die = 0; die < run.Dies(); ++die) {
            for (std::uint32_t plane = 0; plane < run.HandledPlanes(); ++plane) {
                if (run.early[ce][die][plane] >= limit) {
                    return static_cast<std::int32_t>(ce);
                }
            }
        }
    }
    return -1;
}

// Scan mode: tries the candidates from the target size down; true when one was selected.
bool SelectCapacity(Run& run) {
    CSlotDevice& device = run.device;
    if (run.autoCapacity != 0) {
        device.WriteReport("Enable auto capacity", true);
    }
    const std::vector<std::int32_t> sizes = capacity::SizeList();
    std::string key = param_ini::kAutoCapacityMaxBadPercentKey;
    if (run.dynamicCePercents) {
        key = platform::Format(param_ini::kAutoCapacityMaxBadPercentFormat, device.m_CECount);
        device.WriteReport(platform::Format("Select %s", key.c_str()), true);
    }
    const std::vector<std::int32_t> percents = capacity::PercentList(key);
    const std::size_t n = std::min(sizes.size(), percents.size());
    const std::uint32_t target = TargetCapacity(device);
    if (target == 0 || run.autoCapacity != 1 || n == 0) {
        return false;
    }
    const auto fits = std::find_if(sizes.begin(), sizes.end(), [&](std::int32_t size) {
        return static_cast<std::uint32_t>(size) <= target;
    });
    // No fitting size: every candidate is tried from the largest on. A fitting size past the
    // paired entries leaves no candidate at all.
    const std::size_t first =
        fits == sizes.end() ? 0 : static_cast<std::size_t>(fits - sizes.begin());
    for (std::size_t j = first; j < n; ++j) {
        const auto size = static_cast<std::uint32_t>(sizes[j]);
        const auto percent = static_cast<std::uint32_t>(percents[j]);
        const std::uint32_t limit = run.PercentLimit(percent);
        device.WriteReport(platform::Format("Auto capacity size = %d, Max Bad Percent = %d, Max "
                                            "Bad = %d",
                                            size, percent, limit),
                           true);
        std::fill(std::begin(run.overLimitCe), std::end(run.overLimitCe), false);
        run.overLimit = false;
        device.m_ErrorMessage = platform::Format("Get CE Map=%x", device.m_CEMap);
        device.WriteReport(device.m_ErrorMessage, true);
        const std::int32_t failing = FirstCeAtLimit(run, limit);
        if (failing < 0) {
            device.m_SelectedCapacity = size;
            device.WriteReport(platform::Format("Select capacity size = %d, Max Bad Percent = %d, "
                                                "Max Bad = %d",
                                                size, percent, limit),
                               true);
            if (run.record != nullptr) {
                run.record->MaxBadPerPlane = limit;
            }
            return true;
        }
        run.MarkOverLimit(static_cast<std::uint32_t>(failing));
        run.packages.Clear();
        run.packages.Add(CeNumbering::Of(device).Position(failing));
    }
    return false;
}

}  // namespace

bool DecideResult(Run& run) {
    CSlotDevice& device = run.device;
    bool failure = false;
    if (run.overLimit || run.autoCapacity != 0) {
        if (run.autoCapacity == 0) {
            device.WriteReport("Following Flash Bad Block Over Spec. Replace it:", true);
            int number = 0;
            const CeNumbering ces = CeNumbering::Of(device);
            for (std::uint32_t ce = 0; ce < run.ceLoopCount; ++ce) {
                if (run.overLimitCe[ce]) {
                    const int position = ces.Position(static_cast<int>(ce));
                    device.WriteReport(platform::Format("   %d. CENo= %d", ++number, position),
                                       true);
                    failure = true;
                    run.packages.Add(position);
                }
            }
        }
        if (!run.scan && run.laterOver) {
            return device.FailStep("F_J27",
                                   "Flash Bad Block Too Much(Later), Ref. CENo-CHNo to replace "
                                   "corresponding Flash." +
                                       run.packages.Closed());
        }
        if (run.scan) {
            failure = !SelectCapacity(run);
        }
    }
    if (!failure) {
        return true;
    }
    return device.FailStep(
        "F_J10", "Flash Bad Block Too Much, Ref. CENo-CHNo to replace corresponding Flash." +
                     run.packages.Closed());
}

}  // namespace scanbad
