// The tester board's USB information page and firmware version. Versions compare as numbers
// (major, then minor): compared as text, "10.00" would sort below "3.08".
#include <cstring>
#include <utility>

#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint32_t kUsbPageBytes = 528;

// "%d.%02x": the major number in decimal, the minor in hexadecimal; a text without a dot gives
// the major number alone.
std::pair<std::uint32_t, std::uint32_t> ParseVersion(const std::string& text) {
    const std::string trimmed = platform::Trim(text);
    const std::size_t dot = trimmed.find('.');
    const auto major = static_cast<std::uint32_t>(platform::TextToInt(trimmed.substr(0, dot)));
    const std::uint32_t minor =
        dot == std::string::npos ? 0 : platform::TextToUnsigned(trimmed.substr(dot + 1), 16);
    return {major, minor};
}

}  // namespace

std::string CSlotDevice::GetTesterFWVersionText() {
    std::uint8_t answer[kUsbPageBytes] = {};
    m_Tester->GetTesterFWVersion(answer);
    return platform::Format("%d.%02x", answer[8], answer[9]);
}

bool CSlotDevice::CheckTesterFWVersion(bool skipMinimum) {
    std::memset(m_TesterPage, 0, kUsbPageBytes);
    if (!m_Tester->ReadUSBPage(m_TesterPage, kUsbPageBytes)) {
        return FailStep("T_A13", "issue ReadUSBPage command failed.");
    }
    m_TesterKind = m_TesterPage[484];
    const char* minimum = m_TesterKind == 4 ? "3.08" : "1.33";
    m_TesterFWVersion = GetTesterFWVersionText();
    return skipMinimum || ParseVersion(m_TesterFWVersion) >= ParseVersion(minimum);
}

bool CSlotDevice::ReadTesterInfoPage() {
    std::memset(m_TesterPage, 0, kUsbPageBytes);
    if (!m_Tester->ReadUSBPage(m_TesterPage, kUsbPageBytes)) {
        return FailStep("T_A13", "issue ReadUSBPage command failed.");
    }
    m_TesterKind = m_TesterPage[484];
    m_TesterFWVersion = GetTesterFWVersionText();
    if ((m_TesterKind == 3 || m_TesterKind == 4) &&
        ParseVersion(m_TesterFWVersion) >= std::pair<std::uint32_t, std::uint32_t>{3, 3}) {
        m_TesterUSBGen = m_TesterPage[256];
    }
    return true;
}
