// Stand-in for the disk-interface notifications of Windows (RegisterDeviceNotification for
// GUID_DEVINTERFACE_DISK, WM_DEVICECHANGE with DBT_DEVICEARRIVAL and DBT_DEVICEREMOVECOMPLETE):
// callbacks on the arrival and removal of a disk interface, named by its device-interface path
// ("\\?\USBSTOR#DISK&...#{53f56307-...}", the DevicePath Hubwalk lists).
//
// How disks are noticed: the present disk interfaces are the ones the USB topology stand-in
// (usb_topology.h) lists, so the sysfs root it reads (the host's /sys, a test's fixture tree or
// the simulated bench's tree) is what is watched. A look compares them with the previous look and
// notifies every registration of each disk that went (removals first) and each disk that came,
// in path order. A watcher thread looks every DiskWatchInterval milliseconds of real time while a
// registration exists (polling /sys keeps the stand-in free of udev; a disk is noticed within
// one interval). Whoever changes the watched tree in-process (the simulated bench) does so inside
// a DiskTreeChange, whose end looks at once: its notifications have been delivered when it ends,
// and no look sees half a change.
//
// Callbacks run on the thread that looks (the watcher thread, or the one ending a
// DiskTreeChange), one look at a time; a window hands them to its own thread (PostToPage of the
// main page).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class DiskInterfaceEvent { Arrival, RemoveComplete };

using DiskInterfaceCallback =
    std::function<void(DiskInterfaceEvent event, const std::string& interfacePath)>;

// A registration; destroying it unregisters. When the destructor returns the callback is not
// running and is never called again, so it must not be destroyed from its own callback.
class DiskNotificationRegistration {
public:
    explicit DiskNotificationRegistration(int id) : m_Id(id) {}
    ~DiskNotificationRegistration();
    DiskNotificationRegistration(const DiskNotificationRegistration&) = delete;
    DiskNotificationRegistration& operator=(const DiskNotificationRegistration&) = delete;

private:
    int m_Id;
};

// Registers for arrivals and removals of disk interfaces. The disks present now are the
// starting point of the first registration (they raise no arrival). Null when `callback` is
// empty.
std::unique_ptr<DiskNotificationRegistration> RegisterDiskInterfaceNotification(
    DiskInterfaceCallback callback);

// Looks at the disk interfaces now and notifies what changed since the last look.
void CheckDiskInterfaces();

// Marks an in-process change of the watched tree: no look runs while it lives; its end looks.
class DiskTreeChange {
public:
    DiskTreeChange();
    ~DiskTreeChange();
    DiskTreeChange(const DiskTreeChange&) = delete;
    DiskTreeChange& operator=(const DiskTreeChange&) = delete;
};

// The watcher thread's interval in milliseconds (default 500); 0 runs no watcher thread, so only
// CheckDiskInterfaces and DiskTreeChange look. Takes effect for the next watcher thread started.
void SetDiskWatchInterval(std::uint32_t milliseconds);
std::uint32_t DiskWatchInterval();

}  // namespace platform
