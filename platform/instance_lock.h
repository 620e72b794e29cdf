// One station program per machine. Two copies would drive the same drives: each Scans the
// machine's buses, finds the same disks and runs its slots on them, so one copy would erase what
// the other is writing. The second copy therefore refuses to start.
//
// The lock is a name the operating system holds for the process while it lives, machine-wide,
// not a file in the station folder or the temporary folder: the drives belong to the machine, so
// two station folders, or two users with different temporary folders, still share them. Nothing
// is left behind when the holder ends in any way (SIGKILL included), and no other account can
// plant something under the name that hangs or refuses a later start; a process that holds the
// name is a running process, seen by the system's tools.
//
// Every back end defines the class's members and StationInstanceName.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The lock's name for the station program.
inline constexpr char kStationInstanceName[] = "oxbend-station";
// Names another lock for the station program (tests run their own copies side by side).
inline constexpr char kInstanceLockEnvironmentVariable[] = "OXBEND_INSTANCE_LOCK";
// The lock handed over by the process that started this one: the number of an inherited
// descriptor that already holds the lock (scripts/run holds it while it builds, then starts the
// program with it, so no other copy can start in between).
inline constexpr char kInstanceLockHandoverVariable[] = "OXBEND_INSTANCE_LOCK_FD";

// The name the station program locks: that of OXBEND_INSTANCE_LOCK when it is set, otherwise
// kStationInstanceName.
std::string StationInstanceName();

class InstanceLock {
public:
    enum class State {
        Held,           // this process is the one copy
        HeldElsewhere,  // another copy holds the lock
        Unavailable     // the lock could not be taken or checked: no copy can be sure it is alone
    };

    // Tries once, without waiting. A lock handed over (kInstanceLockHandoverVariable) is taken
    // over when its descriptor really holds this lock; any other descriptor is left alone.
    explicit InstanceLock(const std::string& name = StationInstanceName());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State GetState() const { return m_State; }
    bool Held() const { return m_State == State::Held; }
    // The lock as the system's tools show it.
    const std::string& LockName() const { return m_LockName; }
    // Why the lock is unavailable; empty otherwise.
    const std::string& Failure() const { return m_Failure; }

private:
    std::intptr_t m_Handle = -1;
    std::string m_LockName;
    std::string m_Failure;
    State m_State = State::Unavailable;
};

}  // namespace platform
