/*
 * Moves the serial numbers of ports 1 to 24 between the profile file and an array indexed port -
 * 1. Saving takes two passes, first checking all the ports and then writing them, so a refusal
 * leaves the file as it was.
 */
#include "dialogs/sn_barcode_ports.h"

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/safe_text.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tester_link/link_globals.h"

namespace {

constexpr std::size_t kPaddedLength = 12;

std::string PortKey(int port) {
    return platform::Format(mptool_setting::kPortNoFormat, port);
}

bool HoldsMappedDrive(int port) {
    // Indexed by the port number itself, unlike the texts, which use port - 1.
    return gDeviceNum[static_cast<std::size_t>(port)] != 0;
}

}  // namespace

BarcodePortTexts ReadBarcodePorts(const std::string& file) {
    BarcodePortTexts texts;
    for (int port = 1; port <= kBarcodePortCount; ++port) {
        texts[static_cast<std::size_t>(port - 1)] = platform::Trim(platform::GetProfileString(
            file, mptool_setting::kGeneralInfo, PortKey(port), "", platform::RoomFor(260)));
    }
    return texts;
}

std::string SaveBarcodePorts(const std::string& file, const BarcodePortTexts& texts) {
    std::string emptyPorts;
    for (int port = 1; port <= kBarcodePortCount; ++port) {
        // With ports 3 and 7 mapped but empty, emptyPorts becomes "3 7 ".
        if (HoldsMappedDrive(port) && texts[static_cast<std::size_t>(port - 1)].empty()) {
            emptyPorts += platform::Format("%d ", port);
        }
    }
    if (!emptyPorts.empty()) {
        return "Serial Numbers Empty \r\n Port:" + emptyPorts;
    }
    for (int port = 1; port <= kBarcodePortCount; ++port) {
        // A label is outside text: it must stay one value of its own key.
        std::string text = SafeIniLineText(texts[static_cast<std::size_t>(port - 1)]);
        // The length is that of the cleaned text, the one written: "12345" has 5 characters, so 7
        // zeros go in front and give "000000012345".
        if (HoldsMappedDrive(port) && text.size() < kPaddedLength) {
            text = std::string(kPaddedLength - text.size(), '0') + text;
        }
        platform::WriteProfileString(file, mptool_setting::kGeneralInfo, PortKey(port), text);
    }
    return {};
}
