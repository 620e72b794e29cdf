#include <cstdio>

#include "hubwalk/Class/ctrl_device.h"

namespace hubwalk {
namespace {

std::string Hex(unsigned value, int minimumDigits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", minimumDigits, value);
    return text;
}

}  // namespace

// The rule counts characters, not levels; stations have stored the irregular keys it gives
// (root hub 10 and above, hubs on ports 10 and above), so it must stay exactly as it is.
std::string NextPortKey(const std::string& key, int depth, unsigned port) {
    const std::size_t length = key.size();
    const std::size_t levelLength = static_cast<std::size_t>(depth) + 1;
    if (length < levelLength) {
        return key + std::to_string(depth) + Hex(port, 1);
    }
    if (length == levelLength) {
        return key + Hex(port, 1);
    }
    if (length > 2) {
        return key.substr(0, length - 2) + Hex(port, 2);
    }
    return key.substr(0, length - 1) + Hex(port, 1);
}

}  // namespace hubwalk
