// One station program per machine. Two copies would drive the same drives: each Scans the
// machine's buses, finds the same disks and runs its slots on them, so one copy would erase what
// the other is writing. The second copy therefore refuses to start.
//
// The lock is the machine-wide named semaphore "station" (a lock file in the system's temporary
// folder), not a file in the station folder: the drives belong to the machine, and two station
// folders on one machine still share them. The kernel drops the lock when its holder ends in any
// way, SIGKILL included, so a killed copy never keeps the next one from starting.
#pragma once

#include <filesystem>
#include <string>

#include "platform/named_semaphore.h"

namespace platform {

// The semaphore's name for the station program.
inline constexpr char kStationInstanceName[] = "station";

class InstanceLock {
public:
    enum class State {
        Held,           // this process is the one copy
        HeldElsewhere,  // another copy holds the lock
        Unavailable     // the lock file could not be opened: no copy can be sure it is alone
    };

    // Tries once, without waiting. Tests pass a name of their own.
    explicit InstanceLock(const std::string& name = kStationInstanceName);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State GetState() const { return m_State; }
    bool Held() const { return m_State == State::Held; }
    const std::filesystem::path& LockFile() const { return m_LockFile; }

private:
    NamedSemaphore m_Semaphore;
    std::filesystem::path m_LockFile;
    State m_State;
};

}  // namespace platform
