// The bench-file keys of the timing-window model: numbers in decimal or with 0x in hexadecimal,
// lists separated by commas or blanks.
#include <cctype>
#include <sstream>
#include <vector>

#include "platform/text.h"
#include "sim/controller/sdll_model.h"

namespace sim {
namespace {

constexpr std::uint32_t kDelayLimit = 511;
constexpr std::uint32_t kDutyLimit = 15;

bool ReadNumber(const std::string& text, std::uint32_t limit, std::uint32_t& value) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() || digits.size() > 8) {
        return false;
    }
    for (char c : digits) {
        const auto u = static_cast<unsigned char>(c);
        if (hex ? !std::isxdigit(u) : !std::isdigit(u)) {
            return false;
        }
    }
    value = platform::TextToUnsigned(digits, hex ? 16 : 10);
    return value <= limit;
}

// Every item of a list of numbers, each at most `limit`; at least one.
bool ReadList(const std::string& text, std::uint32_t limit, std::vector<std::uint32_t>& values) {
    std::string spaced = text;
    for (char& c : spaced) {
        if (c == ',') {
            c = ' ';
        }
    }
    std::istringstream words(spaced);
    values.clear();
    for (std::string word; words >> word;) {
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
    model.bestDuty[1] = static_cast<std::uint8_t>(duties.back());
    return true;
}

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
    if (!ReadList(text, 0xFFFF, delays) || delays.size() != 2) {
        return false;
    }
    model.hwRead = static_cast<std::uint16_t>(delays[0]);
    model.hwWrite = static_cast<std::uint16_t>(delays[1]);
    return true;
}

bool ParseSdllPadFailCes(const std::string& text, SdllWindowModel& model) {
    std::vector<std::uint32_t> ces;
    if (!ReadList(text, 31, ces)) {
        return false;
    }
    model.padFailCes = 0;
    for (std::uint32_t ce : ces) {
        model.padFailCes |= 1u << ce;
    }
    return true;
}

}  // namespace sim
