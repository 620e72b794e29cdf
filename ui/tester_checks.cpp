/*
 * Checks one tester per call through a temporary slot device and writes the outcome into the
 * page's tables and text. CheckTesterFirmware comes first for a tester, as CheckTesterUsbMode
 * judges by the firmware text it leaves behind. Both record the tester kind before they look at
 * whether the read succeeded.
 */
#include "ui/tester_checks.h"

#include <cctype>
#include <cstdlib>

#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "tester_link/link_globals.h"

namespace {

constexpr std::int32_t kCheckStationKind = 1;
constexpr std::int32_t kSataIIITester = 4;

// A slot outside the table, such as -1, or a table left empty by the page records nothing.
void Record(std::span<std::int32_t> table, std::int32_t slot, std::int32_t value) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < table.size()) {
        table[static_cast<std::size_t>(slot)] = value;
    }
}

}  // namespace

bool FirmwareReportsUsbMode(const std::string& firmwareText) {
    const std::string text = platform::Trim(firmwareText);
    if (text.size() < 2 || std::isdigit(static_cast<unsigned char>(text[0])) == 0) {
        return false;
    }
    const int major = text[0] - '0';
    // For "3.08" the major is 3 and "08" gives 8, so the answer is true; "3.02" gives 2 and is
    // false. Characters that are not hexadecimal give 0, so "3.8", whose last two are ".8", is
    // false too.
    const long minor = std::strtol(text.substr(text.size() - 2).c_str(), nullptr, 16);
    return major >= 3 && minor >= 3;
}

bool CheckTesterFirmware(TesterCheckPage& page, std::uint32_t driveNumber, std::int32_t slot) {
    CSlotDevice device(driveNumber, StationLinkMode(), kCheckStationKind, slot, page.logRoot,
                       page.statusTile, nullptr);
    const bool passed = device.CheckTesterFWVersion(false);
    Record(page.testerKinds, slot, static_cast<std::int32_t>(device.m_TesterKind));
    if (passed && page.testerFwText != nullptr) {
        *page.testerFwText = device.m_TesterFWVersion;
    }
    return passed;
}

bool CheckTesterUsbMode(TesterCheckPage& page, std::uint32_t driveNumber, std::int32_t slot) {
    CSlotDevice device(driveNumber, StationLinkMode(), kCheckStationKind, slot, page.logRoot,
                       page.statusTile, nullptr);
    const bool read = device.ReadTesterInfoPage();
    Record(page.testerKinds, slot, static_cast<std::int32_t>(device.m_TesterKind));
    if (!read) {
        return false;
    }
    // Another tester kind, or a page without a firmware text, still counts as read; just the USB
    // mode stays unrecorded.
    if (device.m_TesterKind != kSataIIITester || page.testerFwText == nullptr) {
        return true;
    }
    *page.testerFwText = platform::Trim(*page.testerFwText);
    if (FirmwareReportsUsbMode(*page.testerFwText)) {
        Record(page.usbModes, slot, static_cast<std::int32_t>(device.m_TesterUSBGen));
    }
    return true;
}
