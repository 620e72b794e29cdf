/*
 * Converts between the texts and numbers of the configuration and the list positions that go with
 * them. The functions keep no state and can be called in any order; the constant tables above them
 * supply the list entries and device prefixes. Capacity sums run in long long and are
 * range-checked before they return to int. A lookup that matches nothing gives a fallback position
 * or an empty optional.
 */
#include "set_param/param_ini_values.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "platform/text.h"

namespace {

constexpr int kCapacitiesGB[] = {2000, 1024, 1000, 960, 896, 840, 768, 750, 720, 640, 600, 512, 500,
                                 480,  448,  420,  384, 360, 320, 300, 256, 240, 192, 180, 160, 128,
                                 120,  110,  100,  90,  64,  60,  32,  30,  28,  24,  16,  8,   0};
constexpr int kMBPerGB = 1024;
constexpr int kMBPerTB = 1048576;
constexpr int kWholeGBFloorMB = 820;
constexpr int kDefaultDDRLimitMB = 32768;

struct DeviceTypePrefix {
    const char* prefix;
    int item;
};
// The first match wins, so "2.5 Lite" must stay ahead of "2.5", which is a prefix of it.
constexpr DeviceTypePrefix kDeviceTypePrefixes[] = {{"2.5 Lite", 10},    {"2.5", 0},   {"1.8", 1},
                                                    {"M.2", 6},          {"CFast", 3}, {"mSATA", 4},
                                                    {"BGA_NAND_uSSD", 5}};
constexpr int kOtherDeviceType = 2;

}  // namespace

std::span<const int> CapacityListGB() {
    return kCapacitiesGB;
}

std::optional<int> TotalCapacityMB(std::string_view text) {
    const std::string trimmed = platform::Trim(text);
    struct Unit {
        const char* name;
        long long scale;
    };
    for (const Unit unit : {Unit{"GB", kMBPerGB}, Unit{"TB", kMBPerTB}, Unit{"MB", 1}}) {
        const std::size_t at = trimmed.find(unit.name);
        if (at != std::string::npos) {
            // "2TB" gives 2 * 1048576 = 2097152; "2048TB" gives 2147483648, one past the int
            // range, and so 0.
            const long long value = platform::TextToInt(trimmed.substr(0, at)) * unit.scale;
            // A count too large for the file's 32-bit numbers is no capacity at all.
            return value < 0 || value > 0x7FFFFFFF ? 0 : static_cast<int>(value);
        }
    }
    return std::nullopt;
}

int NormaliseKeyInCapacityMB(int capacityMB, bool ultraMLC) {
    int result = capacityMB;
    if (capacityMB > kWholeGBFloorMB) {
        // 245700 MB is 239 GB with 964 MB over, so it becomes 240 GB, 245760 MB. Close to INT_MAX
        // the rounding up would reach 2^31, hence the clamp.
        const long long wholeGB = capacityMB / kMBPerGB + (capacityMB % kMBPerGB > 819.2 ? 1 : 0);
        result = static_cast<int>(std::min<long long>(wholeGB * kMBPerGB, INT_MAX));
    } else {
        // Tries p = 8, 16, ... 1024. The bands do not overlap: 500 lies between 409.6 and 614.4
        // and becomes 512, while 700 lies in no band and stays 700.
        for (int i = 2; i <= 9; ++i) {
            const int p = 1 << (i + 1);
            if (0.8 * p < capacityMB && capacityMB < 1.2 * p) {
                result = p;
                break;
            }
        }
    }
    return ultraMLC ? result / 2 : result;
}

int DefaultDDRSizeMB(int keyInCapacityMB, bool ultraMLC) {
    // Doubling undoes the Ultra-MLC halving of NormaliseKeyInCapacityMB, so the limit is compared
    // with the full size: 16384 counts as 32768 and still gets 8.
    const long long capacity = ultraMLC ? 2LL * keyInCapacityMB : keyInCapacityMB;
    return capacity <= kDefaultDDRLimitMB ? 8 : 32;
}

int DeviceTypeItem(std::string_view ssdSize) {
    for (const DeviceTypePrefix& entry : kDeviceTypePrefixes) {
        if (platform::StartsWithNoCase(ssdSize, entry.prefix)) {
            return entry.item;
        }
    }
    return kOtherDeviceType;
}

std::optional<int> VersionItem(char c) {
    // The <cctype> functions are undefined for negative values, which a plain char above 0x7F can
    // have.
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isdigit(u)) {
        return c - '0';
    }
    if (std::isalpha(u)) {
        return 10 + std::toupper(u) - 'A';
    }
    if (c == '.') {
        return 36;
    }
    return std::nullopt;
}

int ItemOfText(std::span<const std::string> items, std::string_view text) {
    // With three items the order is 1, 2, 0. An empty list skips the loop, so the modulo never
    // divides by zero. A result of 0 means either a match at item 0 or no match.
    for (std::size_t i = 1; i <= items.size(); ++i) {
        const std::size_t item = i % items.size();
        if (items[item] == text) {
            return static_cast<int>(item);
        }
    }
    return 0;
}

std::string TrimmedIniText(const std::string& file, const IniSetting& key, std::size_t maxChars) {
    return platform::Trim(ReadIniText(file, key, maxChars + 1));
}
