/*
 * Turns version text into two numbers and back, and compares them by either of two rules.
 * HasGenerations uses the stricter one, so 4.01 fails it although AtLeast ranks it above 3.03.
 */
#include "tester_link/tester_firmware_version.h"

#include "platform/text.h"

TesterFirmwareVersion TesterFirmwareVersion::Parse(std::string_view text) {
    const std::string trimmed = platform::Trim(text);
    const std::size_t dot = trimmed.find('.');
    TesterFirmwareVersion version;
    // Without a dot, `dot` is npos and substr takes the whole text.
    const int major = platform::TextToInt(trimmed.substr(0, dot));
    version.major = major > 0 ? static_cast<std::uint32_t>(major) : 0;
    if (dot != std::string::npos) {
        // Base 16 matches Text(): "3.10" gives minor 16, which prints as 10 again.
        version.minor = platform::TextToUnsigned(trimmed.substr(dot + 1), 16);
    }
    return version;
}

std::string TesterFirmwareVersion::Text() const {
    return platform::Format("%u.%02x", major, minor);
}

bool TesterFirmwareVersion::AtLeast(const TesterFirmwareVersion& minimum) const {
    return major != minimum.major ? major > minimum.major : minor >= minimum.minor;
}

bool TesterFirmwareVersion::EachAtLeast(const TesterFirmwareVersion& floor) const {
    return major >= floor.major && minor >= floor.minor;
}

bool TesterFirmwareVersion::HasGenerations() const {
    return EachAtLeast({3, 0x03});
}
