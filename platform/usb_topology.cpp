/*
 * Builds the path by string work alone, so neither a snapshot nor a present device is needed.
 */
#include "platform/usb_topology.h"

#include <algorithm>

namespace platform {

std::string DeviceInterfacePath(const std::string& instanceId, const std::string& classGuid) {
    std::string body = instanceId;
    std::replace(body.begin(), body.end(), '\\', '#');
    return "\\\\?\\" + body + "#" + classGuid;
}

}  // namespace platform
