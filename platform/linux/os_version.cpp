// The kernel's type and release from /proc.
#include "platform/os_version.h"

#include "platform/file_system.h"
#include "platform/text.h"

namespace platform {

std::optional<OsVersionInfo> ReadOsVersion() {
    std::string type;
    std::string release;
    // Both files must be readable; a failure of either gives no version, not half a name.
    if (!ReadHostFile("/proc/sys/kernel/ostype", type) ||
        !ReadHostFile("/proc/sys/kernel/osrelease", release)) {
        return std::nullopt;
    }
    OsVersionInfo info;
    // The /proc texts end in a newline, so "Linux\n" and "6.1.0\n" become "Linux 6.1.0".
    info.name = Trim(type) + " " + Trim(release);
    return info;
}

}  // namespace platform
