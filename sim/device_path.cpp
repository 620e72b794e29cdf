#include "sim/device_path.h"

#include "platform/text.h"

namespace sim {
namespace {

std::string PathPart(const std::string& text) {
    std::string part = platform::ToLowerAscii(platform::Trim(text));
    for (char& c : part) {
        if (c == ' ' || c == '#' || c == '&' || c == '\\') {
            c = '_';
        }
    }
    return part;
}

}  // namespace

std::string TesterDevicePath(std::uint32_t diskNumber) {
    return platform::Format("\\\\.\\PhysicalDrive%u", diskNumber);
}

std::string BridgeDevicePath(const std::string& vendor, const std::string& product,
                             const std::string& revision, const std::string& serial) {
    return "\\\\?\\usbstor#disk&ven_" + PathPart(vendor) + "&prod_" + PathPart(product) + "&rev_" +
           PathPart(revision) + "#" + PathPart(serial) +
           "&0#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
}

}  // namespace sim
