// The bench-file keys of the timing-window model: numbers in decimal or with 0x in hexadecimal,
// lists separated by commas or blanks.
#include <vector>

#include "platform/text.h"
#include "sim/bench_key_text.h"
#include "sim/controller/sdll_model.h"

namespace sim {
namespace {

constexpr std::uint32_t kDelayLimit = 511;
// The sweep reads the duty code from four register bits, so a larger value could never match.
constexpr std::uint32_t kDutyLimit = 15;

// `value` is written only on success.
bool ReadNumber(const std::string& text, std::uint32_t limit, std::uint32_t& value) {
    std::uint64_t number = 0;
    if (!ParseNumber(text, limit, number)) {
        return false;
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

// Every item of a list of numbers, each at most `limit`; at least one.
bool ReadList(const std::string& text, std::uint32_t limit, std::vector<std::uint32_t>& values) {
    // After a failure the list may hold the items before the bad one, so callers use it only on
    // true.
    values.clear();
    for (const std::string& word : Split(text, " ,\t")) {
        std::uint32_t value = 0;
        if (!ReadNumber(word, limit, value)) {
            return false;
        }
        values.push_back(value);
    }
    return !values.empty();
}

}  // namespace

bool ParseSdllBestDuty(const std::string& text, SdllWindowModel& model) {
    std::vector<std::uint32_t> duties;
    if (!ReadList(text, kDutyLimit, duties) || duties.size() > 2) {
        return false;
    }
    model.bestDuty[0] = static_cast<std::uint8_t>(duties[0]);
    // With one number the first and last item are the same, so "5" sets both channels to 5, while
    // "5,9" sets 5 and 9.
    model.bestDuty[1] = static_cast<std::uint8_t>(duties.back());
    return true;
}

// Splits at the first dash: "0x60-0x1A0" gives 96 and 416. Both outputs stay unchanged unless both
// halves parse. The order isn't checked, as a minimum above the maximum is a valid way to ask for
// no window.
bool ParseSdllWindow(const std::string& text, std::uint16_t& min, std::uint16_t& max) {
    const std::size_t dash = text.find('-');
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    if (dash == std::string::npos ||
        !ReadNumber(platform::Trim(text.substr(0, dash)), kDelayLimit, low) ||
        !ReadNumber(platform::Trim(text.substr(dash + 1)), kDelayLimit, high)) {
        return false;
    }
    min = static_cast<std::uint16_t>(low);
    max = static_cast<std::uint16_t>(high);
    return true;
}

bool ParseSdllHardwareDelay(const std::string& text, SdllWindowModel& model) {
    std::vector<std::uint32_t> delays;
    // The limit matches the 16-bit fields, so the casts below lose nothing.
    if (!ReadList(text, 0xFFFF, delays) || delays.size() != 2) {
        return false;
    }
    model.hwRead = static_cast<std::uint16_t>(delays[0]);
    model.hwWrite = static_cast<std::uint16_t>(delays[1]);
    return true;
}

bool ParseSdllPadFailCes(const std::string& text, SdllWindowModel& model) {
    std::vector<std::uint32_t> ces;
    // A limit of 31 keeps the shift below within the 32-bit mask.
    if (!ReadList(text, 31, ces)) {
        return false;
    }
    // The new list replaces the old mask: "2,9" gives 0x204. Repeated CEs change nothing.
    model.padFailCes = 0;
    for (std::uint32_t ce : ces) {
        model.padFailCes |= 1u << ce;
    }
    return true;
}

}  // namespace sim
