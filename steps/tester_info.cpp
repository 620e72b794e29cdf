// The tester board's USB information page and firmware version.
#include <cstring>

#include "slot_engine/slot_device.h"
#include "tester_link/tester_command.h"
#include "tester_link/tester_firmware_version.h"

namespace {

// Fetches the tester's USB page into the shared m_TesterPage and takes the board kind from it,
// while the version text comes from a separate command. CheckTesterFWVersion judges that version
// against a minimum; ReadTesterInfoPage judges nothing and may also keep the USB generation. Each
// call refills the page from zero.
constexpr std::uint32_t kUsbPageBytes = 528;

}  // namespace

std::string CSlotDevice::GetTesterFWVersionText() {
    std::uint8_t answer[kUsbPageBytes] = {};
    m_Tester->GetTesterFWVersion(answer);
    return TesterFirmwareVersion{answer[8], answer[9]}.Text();
}

bool CSlotDevice::CheckTesterFWVersion(bool skipMinimum) {
    std::memset(m_TesterPage, 0, kUsbPageBytes);
    if (!m_Tester->ReadUSBPage(m_TesterPage, kUsbPageBytes)) {
        return FailStep("T_A13", "issue ReadUSBPage command failed.");
    }
    m_TesterKind = m_TesterPage[484];
    // Kind 4 has to reach 3.08, every other kind 1.33; skipMinimum waives only this compare, not
    // the page read.
    const char* minimum = m_TesterKind == 4 ? "3.08" : "1.33";
    m_TesterFWVersion = GetTesterFWVersionText();
    return skipMinimum || TesterFirmwareVersion::Parse(m_TesterFWVersion)
                              .AtLeast(TesterFirmwareVersion::Parse(minimum));
}

bool CSlotDevice::ReadTesterInfoPage() {
    std::memset(m_TesterPage, 0, kUsbPageBytes);
    if (!m_Tester->ReadUSBPage(m_TesterPage, kUsbPageBytes)) {
        return FailStep("T_A13", "issue ReadUSBPage command failed.");
    }
    m_TesterKind = m_TesterPage[484];
    m_TesterFWVersion = GetTesterFWVersionText();
    // Otherwise m_TesterUSBGen keeps its earlier value.
    if ((m_TesterKind == 3 || m_TesterKind == 4) &&
        TesterFirmwareVersion::Parse(m_TesterFWVersion).HasGenerations()) {
        m_TesterUSBGen = m_TesterPage[256];
    }
    return true;
}
