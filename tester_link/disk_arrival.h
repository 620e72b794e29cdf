// Disk arrival and removal on the main page (U2A bridges plugged and pulled while the program
// runs). While the main page is the active page, every arrival or removal of a disk interface
// refreshes the USB device list; a removal forgets the disk on its port and lets timer 4 or 5
// clear the slot tile about a second later; an arrival starts a thread that finds the disk's port,
// records it in the mapping file, rebuilds the slot-to-drive tables and starts the slot's identify.
// The handling does not look at gVL_U2A.
//
// The page owns one CDiskArrival and forwards its WM_DESTROY and its timers 4 and 5 to it. The
// arrival threads work under gPortMappingLock (port_mapping_table.h), as the refreshes do; the
// object waits for them before it lets the page go.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "file_formats/param_ini_keys.h"
#include "platform/disk_notification.h"
#include "platform/thread.h"
#include "tester_link/main_page_link.h"

class CDiskArrival {
public:
    static constexpr int kSymbolicLinkTimer = 4;  // resets tiles whose "SymbolicLink" is empty
    static constexpr int kSymbolicTempTimer = 5;  // resets tiles whose "Symbolic_temp" is empty
    static constexpr int kPageTimer6 = 6;         // stopped when the page is destroyed
    static constexpr std::uint32_t kResetTimerPeriodMs = 100;
    static constexpr int kResetTicks = 10;

    explicit CDiskArrival(MainPageLink& page);
    // Unregisters and waits for the arrival threads still running.
    ~CDiskArrival();
    CDiskArrival(const CDiskArrival&) = delete;
    CDiskArrival& operator=(const CDiskArrival&) = delete;

    // Registers for disk-interface notifications (the page's initialisation); each event reaches
    // OnDeviceChange on the page's thread through PostToPage. A failed registration is ignored.
    void RegisterDiskNotification();

    // The page's WM_DEVICECHANGE handler; returns true in all cases.
    bool OnDeviceChange(platform::DiskInterfaceEvent event, const std::string& interfacePath);

    // The work of an arrival thread for the disk `name`; returns 1.
    std::uint32_t PortArrivalThread(const std::string& name);

    // The page's WM_TIMER for timers 4 and 5 (other timers are not this object's).
    void OnTimer(int timerId);

    // The page's WM_DESTROY: stops timer 6, ends the notifications and the arrival threads,
    // deletes every "Symbolic_temp" key, the mapping file unless the mapping is locked, and
    // param_ini::kCurrentDeviceSize of the product configuration.
    void OnDestroy();

    // The interface path of the last arrival ("" after an event too short to name a disk).
    std::string ArrivedDevice() const;

    // Waits until every arrival thread started so far has ended.
    void WaitForArrivalThreads();

private:
    struct ArrivalThread {
        platform::Thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void OnDiskRemoved(const std::string& name);
    void OnDiskArrived(const std::string& name);
    void ResetIdleTiles(const char* key);
    void JoinFinishedThreads();

    MainPageLink& m_Page;
    // Expires with the object: work posted to the page after that finds no handler.
    std::shared_ptr<int> m_Alive;
    std::unique_ptr<platform::DiskNotificationRegistration> m_Registration;

    mutable std::mutex m_ArrivedLock;
    std::string m_ArrivedDevice;

    std::mutex m_ThreadsLock;
    std::vector<std::unique_ptr<ArrivalThread>> m_Threads;

    int m_SymbolicLinkTicks = 0;
    int m_SymbolicTempTicks = 0;
};
