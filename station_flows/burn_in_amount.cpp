/*
 * Accepts a text only when a digit follows the optional sign and point, then converts it. "-.5"
 * gives -0.5, while "GB" and "+." return false and leave `amount` unchanged.
 */
#include "station_flows/burn_in_amount.h"

#include <cctype>

#include "platform/text.h"

namespace {

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

bool ReadBurnInAmount(const std::string& text, float& amount) {
    const std::string trimmed = platform::Trim(text);
    std::size_t at = 0;
    if (at < trimmed.size() && (trimmed[at] == '+' || trimmed[at] == '-')) {
        ++at;
    }
    if (at < trimmed.size() && trimmed[at] == '.') {
        ++at;
    }
    if (at >= trimmed.size() || !IsDigit(trimmed[at])) {
        return false;
    }
    amount = static_cast<float>(platform::TextToDouble(trimmed));
    return true;
}
