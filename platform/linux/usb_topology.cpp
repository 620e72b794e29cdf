// The Linux back end of the USB topology: sysfs under its root.
#include "platform/usb_topology.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <mutex>

#include "platform/linux/sysfs_root.h"
#include "platform/linux/sysfs_usb_topology.h"

namespace platform {
namespace {

// Guards gRoot, which any thread may set or read.
std::mutex gRootLock;
std::filesystem::path gRoot;  // empty: the default
constexpr char kSysfsRootVariable[] = "OXBEND_SYSFS_ROOT";

// "/tmp/t/sys/" becomes "/tmp/t/sys", while "/" stays as it is. BlockDeviceFolder relies on this:
// the parent of "/sys/" would be "/sys" itself.
std::filesystem::path WithoutTrailingSeparator(std::filesystem::path path) {
    path = path.lexically_normal();
    if (path.filename().empty() && path.has_parent_path() && path != path.root_path()) {
        path = path.parent_path();
    }
    return path;
}

}  // namespace

// A root set here outranks the environment variable; an empty one hands the choice back to it.
void SetSysfsRoot(const std::filesystem::path& root) {
    std::lock_guard<std::mutex> guard(gRootLock);
    gRoot = root;
}

std::filesystem::path SysfsRoot() {
    {
        std::lock_guard<std::mutex> guard(gRootLock);
        if (!gRoot.empty()) {
            return WithoutTrailingSeparator(gRoot);
        }
    }
    const char* fromEnvironment = std::getenv(kSysfsRootVariable);
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return WithoutTrailingSeparator(fromEnvironment);
    }
    return "/sys";
}

// Sets the variable as well as gRoot, so that child processes started later inherit the root. The
// result is the variable's former text, empty also when it was unset; a root given earlier to
// SetSysfsRoot is not reported.
std::string ShareSysfsRoot(const std::filesystem::path& root) {
    const char* previous = std::getenv(kSysfsRootVariable);
    std::string previousText = previous != nullptr ? previous : "";
    if (root.empty()) {
        ::unsetenv(kSysfsRootVariable);
    } else {
        ::setenv(kSysfsRootVariable, root.c_str(), 1);
    }
    SetSysfsRoot(root);
    return previousText;
}

// The device folder sits beside the sysfs root: "/sys" gives "/dev", "/tmp/t/sys" gives
// "/tmp/t/dev".
std::filesystem::path BlockDeviceFolder() {
    return SysfsRoot().parent_path() / "dev";
}

std::filesystem::path DiskPathToBlockDevice(const std::string& devicePath) {
    const SysfsUsbTopology topology(SysfsRoot());
    const std::string block = topology.BlockOfInterfacePath(devicePath);
    // Without this test an unmatched path would yield the device folder itself.
    if (block.empty()) {
        return {};
    }
    return BlockDeviceFolder() / block;
}

std::string OsProductDescription() {
    utsname name{};
    if (::uname(&name) != 0) {
        return {};
    }
    return std::string(name.sysname) + " " + name.release;
}

std::unique_ptr<UsbTopology> OpenUsbTopology() {
    return std::make_unique<SysfsUsbTopology>(SysfsRoot());
}

}  // namespace platform
