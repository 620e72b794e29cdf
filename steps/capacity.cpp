// The capacity helpers: the nominal capacity in GB from the configured flash size, its cap and
// the offered sizes, and the bad-block percent allowed for a capacity.
#include <algorithm>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "steps/capacity_lists.h"
#include "steps/sort_compare.h"
#include "tester_link/link_globals.h"

namespace {

struct CapacityCap {
    std::uint32_t sizeMB;
    std::uint32_t capGB;
};

// CapacityCapTable.
constexpr CapacityCap kCapacityCapTable[] = {
    {8192, 7},     {16384, 15},   {24576, 20},   {32768, 30},    {49152, 44},    {65536, 60},
    {98304, 90},   {131072, 120}, {147456, 120}, {196608, 180},  {245760, 220},  {262144, 240},
    {294912, 240}, {327680, 300}, {344064, 320}, {393216, 360},  {442368, 384},  {458752, 420},
    {491520, 420}, {524288, 480}, {540672, 480}, {589824, 480},  {655360, 600},  {786432, 720},
    {884736, 840}, {917504, 840}, {983040, 896}, {1048576, 960}, {1081344, 960}, {1179648, 1024},
};

}  // namespace

namespace capacity {

// Splits at spaces and commas; runs of separators add no entry, so "480, 240" gives two numbers.
// The loop runs one step past the end to store the last token.
std::vector<std::int32_t> NumberList(const std::string& text) {
    std::vector<std::int32_t> values;
    std::string token;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ' || text[i] == ',') {
            if (!token.empty()) {
                values.push_back(static_cast<std::int32_t>(platform::TextToUnsigned(token, 10)));
            }
            token.clear();
        } else {
            token += text[i];
        }
    }
    return values;
}

std::vector<std::int32_t> SizeList() {
    std::vector<std::int32_t> sizes =
        NumberList(ReadIniText(gParamIniPath.Get(), param_ini::kAutoCapacitySizeArray, 512));
    // The order matters: both users of this list stop at the first size that fits.
    std::sort(sizes.begin(), sizes.end(), SortCompare(1));
    return sizes;
}

std::vector<std::int32_t> PercentList(const std::string& key) {
    std::vector<std::int32_t> percents = NumberList(
        platform::GetProfileString(gParamIniPath.Get(), param_ini::kOptions, key, "", 512));
    for (std::int32_t& percent : percents) {
        // Only the low byte of a percent counts, so 300 becomes 44. Masking comes before sorting,
        // so the order is that of the masked values.
        percent &= 0xFF;
    }
    std::sort(percents.begin(), percents.end(), SortCompare(0));
    return percents;
}

// Only an exact size matches: 262144 gives 240, while a size between two rows gives 0, which
// GetNominalCapacity takes as no cap.
std::uint32_t CapGB(std::uint32_t sizeMB) {
    for (const CapacityCap& entry : kCapacityCapTable) {
        if (entry.sizeMB == sizeMB) {
            return entry.capGB;
        }
    }
    return 0;
}

// Above 820 MB the size drops to whole GB unless the remainder reaches 820: 2867 gives 2048 and
// 2868 gives 3072. Up to 820 it snaps to a power of two less than 20 percent away, so 500 gives
// 512, while 320 is near none and stays as it is.
std::uint32_t RoundPhysicalSize(std::uint32_t sizeMB) {
    if (sizeMB > 820) {
        std::uint32_t units = sizeMB / 1024;
        if (sizeMB % 1024 >= 820) {
            ++units;
        }
        return units * 1024;
    }
    for (std::uint32_t size = 8; size <= 1024; size *= 2) {
        if (0.8 * size < sizeMB && sizeMB < 1.2 * size) {
            return size;
        }
    }
    return sizeMB;
}

}  // namespace capacity

std::uint32_t CSlotDevice::GetNominalCapacity() {
    const std::string param = gParamIniPath.Get();
    const std::uint32_t singleCe =
        platform::TextToUnsigned(ReadIniText(param, param_ini::kFlhSingleCECapacity, 39), 10);
    const std::uint32_t configured = m_CECount * singleCe;
    // A mismatch is only reported; the configured size is used from here on.
    if (m_PhysicalSize != configured) {
        WriteReport(platform::Format("PhysicalSize %d != %d", m_PhysicalSize, configured), true);
    }
    const std::string capText =
        platform::Trim(ReadIniText(kMPToolSettingPath, mptool_setting::kCapacity, 39));
    std::uint32_t cap = 0;
    if (!capText.empty() && capText != "default") {
        cap = platform::TextToUnsigned(capText, 10);
    } else {
        cap = capacity::CapGB(configured);
    }
    const std::uint32_t sizeGB = configured / 1024;
    // Takes the first listed size within both the flash size and the cap. With 262144 MB
    // configured and no capacity set, the limits are 256 and 240, so a list ordered 480, 240, 120
    // yields 240. If nothing fits the result is 0.
    for (const std::int32_t value : capacity::SizeList()) {
        const auto v = static_cast<std::uint32_t>(value);
        if (v <= sizeGB && (cap == 0 || v <= cap)) {
            return v;
        }
    }
    return 0;
}

std::uint32_t CSlotDevice::GetAutoCapacityMaxBadPercent(std::uint32_t capacityGB) {
    const std::vector<std::int32_t> sizes = capacity::SizeList();
    const std::string key = platform::Format(param_ini::kAutoCapacityMaxBadPercentFormat, m_CECount);
    WriteReport("Select " + key, true);
    const std::vector<std::int32_t> percents = capacity::PercentList(key);
    // Sizes and percents pair up by their place after sorting, not by their place in the ini file,
    // and surplus entries of the longer list are ignored.
    const std::size_t n = std::min(sizes.size(), percents.size());
    std::uint32_t result = 0;
    for (std::size_t j = 0; j < n; ++j) {
        // Storing the percent before the test makes the last pair the fallback. With sizes 480,
        // 240, 120 and percents 2, 3, 5 in sorted order, 300 GB gives 3 and 60 GB gives 5. If
        // either list is empty the result is 0.
        result = static_cast<std::uint32_t>(percents[j]);
        if (static_cast<std::uint32_t>(sizes[j]) <= capacityGB) {
            break;
        }
    }
    return result;
}
