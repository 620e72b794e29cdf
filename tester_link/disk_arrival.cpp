/*
 * Turns disk-interface events into changes of the port mapping and the slot tiles. Events are
 * posted to the page, where a removal is handled at once and an arrival is passed to a thread of
 * its own. That thread finds the port according to gMappingType, updates the mapping and then
 * starts the identify. gPortMappingLock covers the mapping work, while the arrived name and the
 * thread list have their own locks. Teardown must end the registration first, then wait for the
 * threads.
 */
#include "tester_link/disk_arrival.h"

#include "file_formats/param_ini_keys.h"
#include "platform/file_system.h"
#include "platform/name_case.h"
#include "tester_link/hubwalk_loader.h"
#include "tester_link/link_globals.h"
#include "tester_link/port_mapping_table.h"

namespace {

// An event whose name is this short names no disk.
constexpr std::size_t kShortestIgnoredName = 10;

// Returns the lowest matching port, ignoring case, or -1. An empty `value` finds the first port
// whose entry reads as empty, which is how a free port is picked. Both callers hold
// gPortMappingLock, so the answer stays valid while they write to that port.
int FirstPortWhere(const char* key, const std::string& value) {
    for (int p = 0; p < kMappedPortCount; ++p) {
        if (platform::EqualsNoCase(ReadPortValue(p, key), value)) {
            return p;
        }
    }
    return -1;
}

}  // namespace

CDiskArrival::CDiskArrival(MainPageLink& page) : m_Page(page), m_Alive(std::make_shared<int>(0)) {}

CDiskArrival::~CDiskArrival() {
    m_Registration.reset();
    WaitForArrivalThreads();
}

void CDiskArrival::RegisterDiskNotification() {
    const std::weak_ptr<int> alive = m_Alive;
    m_Registration = platform::RegisterDiskInterfaceNotification(
        [this, alive](platform::DiskInterfaceEvent event, const std::string& path) {
            // Event and path are captured by value because the posted work may run after this
            // callback has returned.
            m_Page.PostToPage([this, alive, event, path] {
                // Work posted before the page went away finds no handler.
                if (!alive.expired()) {
                    OnDeviceChange(event, path);
                }
            });
        });
}

bool CDiskArrival::OnDeviceChange(platform::DiskInterfaceEvent event,
                                  const std::string& interfacePath) {
    if (gActivePage.load() != 1) {
        return true;
    }
    // The refresh must precede the handling below, since an arrival thread looks the disk up in
    // the device list. It also runs when the page window is gone.
    RefreshRootDeviceList();
    if (!m_Page.PageWindowExists()) {
        return true;
    }
    if (event == platform::DiskInterfaceEvent::RemoveComplete) {
        OnDiskRemoved(interfacePath);
    } else {
        OnDiskArrived(interfacePath);
    }
    return true;
}

void CDiskArrival::OnDiskRemoved(const std::string& name) {
    std::lock_guard<std::mutex> lock(gPortMappingLock);
    // Mapping type 0 tracks disks under the temporary key, the other types under the link key. The
    // timer chosen below must go with the same key, because OnTimer resets the tiles whose value
    // for that key is empty.
    const bool runMapping = gMappingType.load() == 0;
    const char* key = runMapping ? kSymbolicTempKey : kSymbolicLinkKey;
    const int port = FirstPortWhere(key, name);
    if (port < 0) {
        return;
    }
    if (runMapping) {
        DeletePortValue(port, kSymbolicTempKey);
    } else {
        WritePortValue(port, kSymbolicLinkKey, "");
    }
    const int timer = runMapping ? kSymbolicTempTimer : kSymbolicLinkTimer;
    m_Page.KillPageTimer(timer);
    m_Page.SetPageTimer(timer, kResetTimerPeriodMs);
}

void CDiskArrival::OnDiskArrived(const std::string& name) {
    {
        std::lock_guard<std::mutex> arrived(m_ArrivedLock);
        m_ArrivedDevice.clear();
        // A name of 10 characters is dropped and one of 11 is handled. Clearing the stored name
        // first means a dropped event does not leave the previous disk's name behind.
        if (name.size() <= kShortestIgnoredName) {
            return;
        }
        m_ArrivedDevice = name;
    }
    {
        // The old numbers are cleared before the thread starts, and the lock is released by then
        // because the thread takes it too.
        std::lock_guard<std::mutex> lock(gPortMappingLock);
        ClearDeviceNums(DeviceNumTable(m_Page.TesterFinder().devicenum));
        ClearGlobalDeviceNums();
    }
    // Reaps ended threads on each arrival so that the list does not grow for as long as the page
    // lives.
    JoinFinishedThreads();
    auto arrival = std::make_unique<ArrivalThread>();
    arrival->done = std::make_shared<std::atomic<bool>>(false);
    // Each thread gets the name of its own arrival, so two quick arrivals do not both take the
    // second one's.
    const bool started = arrival->thread.Start([this, name, done = arrival->done] {
        PortArrivalThread(name);
        *done = true;
    });
    if (started) {
        std::lock_guard<std::mutex> threads(m_ThreadsLock);
        m_Threads.push_back(std::move(arrival));
    }
}

// Runs in two phases: under the lock it chooses a port and rebuilds the tables, then without it it
// starts the identify. markedPort stays -1 when no port fits, and then no identify is started.
std::uint32_t CDiskArrival::PortArrivalThread(const std::string& name) {
    int markedPort = -1;
    {
        std::lock_guard<std::mutex> lock(gPortMappingLock);
        const std::vector<ListedPort> list = CopyDeviceList();
        DeviceNumTable devicenum(m_Page.TesterFinder().devicenum);
        ClearDeviceNums(devicenum);

        // The arrived disk's list entry gives its port key and its drive number.
        std::string arrivedKey;
        std::uint8_t driveNumber = 0;
        for (std::size_t j = 0; j < list.size(); ++j) {
            if (platform::EqualsNoCase(list[j].DevicePath, name)) {
                arrivedKey = list[j].PortKey;
                // Drive numbers are the list position plus one, so the third entry (j = 2) gets 3;
                // 0 remains when the disk is not in the list.
                driveNumber = static_cast<std::uint8_t>(j + 1);
                break;
            }
        }

        PortTable table{};
        switch (gMappingType.load()) {
            case 0:
                TakeDisksInListOrder(list, table, devicenum);
                markedPort = FirstPortWhere(kSymbolicTempKey, "");
                if (markedPort >= 0) {
                    WritePortValue(markedPort, kSymbolicTempKey, name);
                }
                break;
            // Port p simply takes list entry p. Ports beyond the end of the list are written as
            // empty strings, which wipes entries of disks that are gone.
            case 1:
                for (int p = 0; p < kMappedPortCount; ++p) {
                    if (static_cast<std::size_t>(p) < list.size()) {
                        table[p] = {list[p].PortKey, list[p].DevicePath};
                    }
                    WritePortValue(p, kSymbolicLinkKey, table[p].path);
                    WritePortValue(p, kPortNodeKey, table[p].key);
                }
                // An empty name would match the first unused port.
                if (!name.empty()) {
                    markedPort = FirstPortWhere(kSymbolicLinkKey, name);
                }
                break;
            // A port keeps its port key here, so a disk on a known key returns to the same port;
            // an unknown key claims the first port without one. The table is read back after these
            // writes so that it includes them.
            case 2:
                if (!arrivedKey.empty()) {
                    markedPort = FirstPortWhere(kPortNodeKey, arrivedKey);
                    if (markedPort < 0) {
                        markedPort = FirstPortWhere(kPortNodeKey, "");
                        if (markedPort >= 0) {
                            WritePortValue(markedPort, kPortNodeKey, arrivedKey);
                        }
                    }
                    if (markedPort >= 0) {
                        WritePortValue(markedPort, kSymbolicLinkKey, name);
                    }
                }
                for (int p = 0; p < kMappedPortCount; ++p) {
                    table[p] = {ReadPortValue(p, kPortNodeKey), ReadPortValue(p, kSymbolicLinkKey)};
                }
                break;
            default:
                break;
        }
        if (markedPort >= 0) {
            // Entries are numbered from 1: port 2 is marked by devicenum[3] = 3.
            devicenum[markedPort + 1] = static_cast<std::uint32_t>(markedPort + 1);
            m_Page.SetIdentifyDriveNumber(markedPort, driveNumber);
        }
        AssignDriveNumbers(list, table, devicenum, true);
    }
    // Outside the lock: the page may hand the identify to its own thread and wait for it.
    if (markedPort >= 0) {
        m_Page.StartSlotIdentify(markedPort);
    }
    return 1;
}

void CDiskArrival::OnTimer(int timerId) {
    int* ticks = nullptr;
    const char* key = nullptr;
    if (timerId == kSymbolicLinkTimer) {
        ticks = &m_SymbolicLinkTicks;
        key = kSymbolicLinkKey;
    } else if (timerId == kSymbolicTempTimer) {
        ticks = &m_SymbolicTempTicks;
        key = kSymbolicTempKey;
    } else {
        return;
    }
    // Nine calls only count; the tenth, about 10 * 100 ms after the start, resets the tiles and
    // stops the timer.
    if (++*ticks < kResetTicks) {
        return;
    }
    ResetIdleTiles(key);
    m_Page.KillPageTimer(timerId);
    *ticks = 0;
}

// Looks at every mapped port, so tiles that were already idle are reset along with the one just
// emptied.
void CDiskArrival::ResetIdleTiles(const char* key) {
    for (int p = 0; p < kMappedPortCount; ++p) {
        if (ReadPortValue(p, key).empty()) {
            ResetSlotTile(m_Page, p);
        }
    }
}

void CDiskArrival::OnDestroy() {
    m_Page.KillPageTimer(kPageTimer6);
    m_Registration.reset();
    // Must come before the lock is taken: the threads need gPortMappingLock to finish, so waiting
    // while holding it would deadlock.
    WaitForArrivalThreads();
    std::lock_guard<std::mutex> lock(gPortMappingLock);
    for (int p = 0; p < kMappedPortCount; ++p) {
        DeletePortValue(p, kSymbolicTempKey);
    }
    if (gMappingLock.load() == 0) {
        platform::DeleteFileAt(kAutoMappingPath);
    }
    DeleteIniKey(gParamIniPath.Get(), param_ini::kCurrentDeviceSize);
}

std::string CDiskArrival::ArrivedDevice() const {
    std::lock_guard<std::mutex> arrived(m_ArrivedLock);
    return m_ArrivedDevice;
}

void CDiskArrival::WaitForArrivalThreads() {
    std::vector<std::unique_ptr<ArrivalThread>> threads;
    {
        std::lock_guard<std::mutex> lock(m_ThreadsLock);
        // Swapping the list out lets the joins run without m_ThreadsLock held.
        threads.swap(m_Threads);
    }
    for (auto& arrival : threads) {
        arrival->thread.Join();
    }
}

void CDiskArrival::JoinFinishedThreads() {
    std::lock_guard<std::mutex> lock(m_ThreadsLock);
    for (auto it = m_Threads.begin(); it != m_Threads.end();) {
        // The flag is set as the thread's last step, so joining here hardly waits, and threads
        // still working are left alone.
        if ((*it)->done->load()) {
            (*it)->thread.Join();
            it = m_Threads.erase(it);
        } else {
            ++it;
        }
    }
}
