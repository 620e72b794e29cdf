/*
 * Arithmetic for the bad-block limits, free of device access and state. Divisions are whole-number
 * and round down, and a die or plane count of 0 is taken as 1.
 */
#include "flash_media/rdt_log_limits.h"

#include <algorithm>
#include <cstddef>

#include "platform/text.h"

namespace rdtlog {
namespace {

struct EarlyBadShare {
    const char* text;
    std::size_t compared;  // leading characters compared, letter case ignored
    std::uint32_t perMille;
};
// Only the leading characters are compared, so text after the percent sign does not matter.
constexpr EarlyBadShare kEarlyBadShares[] = {
    {"2%", 2, 20}, {"2.5%", 4, 25}, {"3%", 2, 30}, {"3.5%", 4, 35}, {"4%", 2, 40},
};

std::uint32_t AtLeastOne(std::uint32_t count) {
    return count == 0 ? 1 : count;
}

}  // namespace

std::uint32_t PerPlaneBadLimit(std::uint32_t blocksPerCe, std::uint32_t percent, std::uint32_t dies,
                               std::uint32_t planes) {
    // Each division drops its remainder: 4096 blocks at 4 percent give 163, then 81 for 2 dies and
    // 40 for 2 planes.
    return blocksPerCe * percent / 100 / AtLeastOne(dies) / AtLeastOne(planes);
}

std::uint32_t EarlyBadLimit(const std::string& countText, const std::string& percent,
                            std::uint32_t blocksPerCe) {
    // A negative count becomes 0. The count is used only if no listed percentage matches below;
    // 2.5% of 4096 blocks gives 102.
    std::uint32_t limit = static_cast<std::uint32_t>(std::max(0, platform::TextToInt(countText)));
    for (const EarlyBadShare& share : kEarlyBadShares) {
        if (percent.size() >= share.compared &&
            platform::CompareNoCase(std::string_view(percent).substr(0, share.compared),
                                    share.text) == 0) {
            // The share in per mille keeps the product exact.
            return static_cast<std::uint32_t>(static_cast<std::uint64_t>(blocksPerCe) *
                                              share.perMille / 1000);
        }
    }
    return limit;
}

std::uint32_t DieSizeGB(std::uint32_t capacityCode, std::uint32_t dies) {
    // The code is a power of two: 6 with 2 dies gives 64 / 2 = 32. It is capped at 63 because a
    // wider shift is undefined.
    const std::uint64_t size = std::uint64_t{1} << std::min<std::uint32_t>(capacityCode, 63);
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(size / AtLeastOne(dies), 0xFFFFFFFFu));
}

std::uint32_t PageLimitPerPlane(const std::string& text, std::uint32_t blocksPerCe,
                                std::uint32_t dies, std::uint32_t planes) {
    if (text.find('%') == std::string::npos) {
        return static_cast<std::uint32_t>(platform::TextToInt(text));
    }
    std::string digits = text;
    digits.erase(std::remove(digits.begin(), digits.end(), '%'), digits.end());
    return PerPlaneBadLimit(blocksPerCe, static_cast<std::uint32_t>(platform::TextToInt(digits)),
                            dies, planes);
}

bool EvaluatesCe(int ceIndex, std::uint64_t positionMask, bool dynamicCe) {
    // The mask filters only when CEs are dynamic and it is not empty. A mask of 5 then admits CE 0
    // and CE 2.
    if (positionMask == 0 || !dynamicCe) {
        return true;
    }
    return ceIndex < 32 && ((positionMask >> ceIndex) & 1) != 0;
}

}  // namespace rdtlog
