// Device I/O stand-in: the registry of in-process devices, the handle table, and the table of
// host nodes. A handle holds its device alive until it is closed, so unregistering a device
// while a slot has it open does not pull it from under the slot.
#include "platform/device_io.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/host_device.h"
#include "platform/name_case.h"

namespace platform {
namespace {

std::string FoldedPath(const std::string& path) {
    std::string folded = path;
    for (char& c : folded) {
        c = FoldUpper(c);
    }
    return folded;
}

struct DeviceTables {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<Device>> registered;  // by folded path
    std::map<std::string, std::string> hostNodes;               // by folded path
    std::map<DeviceHandle, std::shared_ptr<Device>> open;
    DeviceHandle nextHandle = 1;
};

DeviceTables& Tables() {
    static DeviceTables tables;
    return tables;
}

std::shared_ptr<Device> RegisteredDevice(const std::string& path) {
    DeviceTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.lock);
    const auto found = tables.registered.find(FoldedPath(path));
    return found == tables.registered.end() ? nullptr : found->second;
}

// The device behind a handle, or null with the last error set to kErrorInvalidHandle.
std::shared_ptr<Device> OpenedDevice(DeviceHandle handle) {
    DeviceTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.lock);
    const auto found = tables.open.find(handle);
    if (found == tables.open.end()) {
        SetLastOsError(kErrorInvalidHandle);
        return nullptr;
    }
    return found->second;
}

// Ends a device call: sets the last error and tells whether the call succeeded.
bool Finish(std::uint32_t error) {
    SetLastOsError(error);
    return error == kErrorSuccess;
}

}  // namespace

void RegisterDevice(const std::string& path, std::shared_ptr<Device> device) {
    DeviceTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.lock);
    tables.registered[FoldedPath(path)] = std::move(device);
}

void UnregisterDevice(const std::string& path) {
    DeviceTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.lock);
    tables.registered.erase(FoldedPath(path));
}

void UnregisterAllDevices() {
    DeviceTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.lock);
    tables.registered.clear();
}

void SetHostDeviceNode(const std::string& path, const std::string& hostNode) {
    DeviceTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.lock);
    tables.hostNodes[FoldedPath(path)] = hostNode;
}

void RemoveHostDeviceNode(const std::string& path) {
    DeviceTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.lock);
    tables.hostNodes.erase(FoldedPath(path));
}

void ClearHostDeviceNodes() {
    DeviceTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.lock);
    tables.hostNodes.clear();
}

std::string HostDeviceNodeOf(const std::string& path) {
    DeviceTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.lock);
    const auto found = tables.hostNodes.find(FoldedPath(path));
    return found == tables.hostNodes.end() ? std::string() : found->second;
}

DeviceHandle OpenDevice(const std::string& path) {
    return OpenDevice(path, DeviceAccess::kReadWrite);
}

DeviceHandle OpenDevice(const std::string& path, DeviceAccess access) {
    std::uint32_t error = kErrorSuccess;
    std::shared_ptr<Device> device = RegisteredDevice(path);
    if (device) {
        // Opening may block (a device that is still coming up); no table lock is held here.
        error = device->Open();
    } else {
        device = OpenHostDevice(path, access, error);
        if (!device && error == kErrorSuccess) {
            error = kErrorFileNotFound;
        }
    }
    if (error != kErrorSuccess) {
        SetLastOsError(error);
        return kInvalidDeviceHandle;
    }
    DeviceTables& tables = Tables();
    DeviceHandle handle;
    {
        std::lock_guard<std::mutex> lock(tables.lock);
        handle = tables.nextHandle++;
        tables.open.emplace(handle, std::move(device));
    }
    SetLastOsError(kErrorSuccess);
    return handle;
}

bool DevicePassThroughDirect(DeviceHandle handle, PassThroughRecord& record, void* data) {
    const std::shared_ptr<Device> device = OpenedDevice(handle);
    if (!device) {
        return false;
    }
    // What the I/O control itself refuses before the request reaches the device.
    const bool recordValid = record.Length == 44 && record.CdbLength <= sizeof(record.Cdb) &&
                             record.DataIn <= kDataNone &&
                             (record.DataTransferLength == 0 || data != nullptr);
    if (!recordValid) {
        return Finish(kErrorInvalidParameter);
    }
    return Finish(device->PassThrough(record, data));
}

bool DeviceDismountVolume(DeviceHandle handle) {
    const std::shared_ptr<Device> device = OpenedDevice(handle);
    if (!device) {
        return false;
    }
    device->Dismount();
    return Finish(kErrorSuccess);
}

bool DeviceGetNumber(DeviceHandle handle, std::uint32_t& number) {
    const std::shared_ptr<Device> device = OpenedDevice(handle);
    if (!device) {
        return false;
    }
    return Finish(device->GetDeviceNumber(number) ? kErrorSuccess : kErrorInvalidFunction);
}

bool DeviceGetDiskSize(DeviceHandle handle, std::uint64_t& bytes) {
    const std::shared_ptr<Device> device = OpenedDevice(handle);
    if (!device) {
        return false;
    }
    return Finish(device->GetDiskSize(bytes) ? kErrorSuccess : kErrorInvalidFunction);
}

void CloseDevice(DeviceHandle handle) {
    std::shared_ptr<Device> device;
    {
        DeviceTables& tables = Tables();
        std::lock_guard<std::mutex> lock(tables.lock);
        const auto found = tables.open.find(handle);
        if (found == tables.open.end()) {
            SetLastOsError(kErrorInvalidHandle);
            return;
        }
        device = std::move(found->second);
        tables.open.erase(found);
    }
    // The last reference may be the host device, whose destructor closes its node: outside the
    // table lock.
    device.reset();
}

}  // namespace platform
