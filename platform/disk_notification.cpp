/*
 * Turns a polled list of disk interfaces into arrival and removal callbacks. A look lists the
 * present disks, compares them with the set kept from the look before and calls the registrations
 * with the differences; the watcher thread, CheckDiskInterfaces and the end of a DiskTreeChange
 * each run one. The first registration records the starting set and starts the watcher, and the
 * last one to go stops it. lookLock lets one look run at a time and guards the known set, while
 * controlLock guards the callbacks and the watcher.
 */
#include "platform/disk_notification.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/usb_topology.h"

namespace platform {
namespace {

using DiskSet = std::set<std::string>;

std::atomic<std::uint32_t> gWatchIntervalMs{500};

// Lock order: lookLock before controlLock.
struct DiskWatch {
    // One look at a time; held across a DiskTreeChange.
    std::mutex lookLock;
    DiskSet known;  // under lookLock

    std::mutex controlLock;
    std::map<int, std::shared_ptr<DiskInterfaceCallback>> callbacks;  // under controlLock
    int nextId = 1;
    std::unique_ptr<Thread> watcher;  // under controlLock
    std::shared_ptr<Event> stopWatcher;
};

DiskWatch& Watch() {
    static DiskWatch watch;
    return watch;
}

// The disk interfaces present now; false when they cannot be listed.
bool PresentDisks(DiskSet& disks) {
    std::vector<DeviceInterfaceEntry> interfaces;
    if (!OpenUsbTopology()->ListDeviceInterfaces(kDiskInterfaceGuid, interfaces)) {
        return false;
    }
    disks.clear();
    for (const DeviceInterfaceEntry& entry : interfaces) {
        disks.insert(entry.Path);
    }
    return true;
}

DiskSet Difference(const DiskSet& from, const DiskSet& without) {
    DiskSet result;
    std::set_difference(from.begin(), from.end(), without.begin(), without.end(),
                        std::inserter(result, result.end()));
    return result;
}

// The look itself; the caller holds lookLock.
void LookLocked(DiskWatch& watch) {
    // The callbacks are copied so that controlLock is free while they run. lookLock stays held, so
    // a callback must not register, unregister or start a look on its own thread.
    std::vector<std::shared_ptr<DiskInterfaceCallback>> callbacks;
    {
        std::lock_guard<std::mutex> control(watch.controlLock);
        for (const auto& [id, callback] : watch.callbacks) {
            callbacks.push_back(callback);
        }
    }
    DiskSet present;
    // A failed listing leaves the known set as it was, so it is not taken for the removal of every
    // disk.
    if (callbacks.empty() || !PresentDisks(present)) {
        return;
    }
    // With A and B known and B and C present, A is reported removed and C arrived.
    const DiskSet removed = Difference(watch.known, present);
    const DiskSet arrived = Difference(present, watch.known);
    watch.known = std::move(present);
    for (const std::string& path : removed) {
        for (const auto& callback : callbacks) {
            (*callback)(DiskInterfaceEvent::RemoveComplete, path);
        }
    }
    for (const std::string& path : arrived) {
        for (const auto& callback : callbacks) {
            (*callback)(DiskInterfaceEvent::Arrival, path);
        }
    }
}

void StartWatcherLocked(DiskWatch& watch) {
    const std::uint32_t interval = gWatchIntervalMs.load();
    if (watch.watcher || interval == 0) {
        return;
    }
    auto stop = std::make_shared<Event>(true, false);
    auto watcher = std::make_unique<Thread>();
    // The thread keeps its own reference to the event, so the destructor can drop the shared one
    // while the thread still waits on it.
    const bool started = watcher->Start([stop, interval] {
        while (!stop->Wait(interval)) {
            CheckDiskInterfaces();
        }
    });
    // After a failed start the watcher stays null, so the next registration tries again.
    if (started) {
        watch.watcher = std::move(watcher);
        watch.stopWatcher = std::move(stop);
    }
}

}  // namespace

std::unique_ptr<DiskNotificationRegistration> RegisterDiskInterfaceNotification(
    DiskInterfaceCallback callback) {
    if (!callback) {
        return nullptr;
    }
    DiskWatch& watch = Watch();
    std::lock_guard<std::mutex> look(watch.lookLock);
    std::lock_guard<std::mutex> control(watch.controlLock);
    if (watch.callbacks.empty()) {
        DiskSet present;
        // If the listing fails here the known set starts empty, and the next successful look
        // reports disks already present as arrivals.
        watch.known = PresentDisks(present) ? std::move(present) : DiskSet();
    }
    const int id = watch.nextId++;
    watch.callbacks.emplace(id, std::make_shared<DiskInterfaceCallback>(std::move(callback)));
    StartWatcherLocked(watch);
    return std::make_unique<DiskNotificationRegistration>(id);
}

DiskNotificationRegistration::~DiskNotificationRegistration() {
    DiskWatch& watch = Watch();
    std::unique_ptr<Thread> watcher;
    {
        // Waiting for the look lock means no look is delivering to this callback any more.
        std::lock_guard<std::mutex> look(watch.lookLock);
        std::lock_guard<std::mutex> control(watch.controlLock);
        watch.callbacks.erase(m_Id);
        if (watch.callbacks.empty()) {
            watch.known.clear();
            if (watch.stopWatcher) {
                watch.stopWatcher->Set();
            }
            // Moved out under the locks, so a registration made during the join finds no watcher
            // and starts its own with a new event.
            watcher = std::move(watch.watcher);
            watch.stopWatcher.reset();
        }
    }
    // Joined outside the locks: the watcher may be waiting for the look lock.
    if (watcher) {
        watcher->Join();
    }
}

void CheckDiskInterfaces() {
    DiskWatch& watch = Watch();
    std::lock_guard<std::mutex> look(watch.lookLock);
    LookLocked(watch);
}

DiskTreeChange::DiskTreeChange() {
    // The lock is held until the destructor, which must therefore run on the same thread.
    Watch().lookLock.lock();
}

DiskTreeChange::~DiskTreeChange() {
    DiskWatch& watch = Watch();
    LookLocked(watch);
    watch.lookLock.unlock();
}

void SetDiskWatchInterval(std::uint32_t milliseconds) {
    gWatchIntervalMs = milliseconds;
}

std::uint32_t DiskWatchInterval() {
    return gWatchIntervalMs.load();
}

}  // namespace platform
