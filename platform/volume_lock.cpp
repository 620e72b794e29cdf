// Volume stand-in: the registry of simulated volumes, the handle table, and the dispatch to the
// simulated volumes or the host.
#include "platform/volume_lock.h"

#include <cctype>
#include <map>
#include <memory>
#include <mutex>

#include "platform/host_volume.h"

namespace platform {
namespace {

// A registered volume with its counters and its lock. lockHolder is set and cleared together with
// state.locked, so that the lock can be traced to one handle.
struct Simulated {
    SimulatedVolume volume;
    SimulatedVolumeState state;
    VolumeHandle lockHolder = kInvalidVolumeHandle;
};

// An open volume: a simulated letter, or a host volume.
struct OpenVolumeEntry {
    char letter = 0;
    // Null marks a simulated volume, which is then looked up by letter on each use.
    std::unique_ptr<HostVolume> host;
};

// One mutex guards both maps and the handle counter. As soon as one simulated volume is
// registered, new opens and drive queries no longer reach the host.
struct Tables {
    std::mutex lock;
    std::map<char, Simulated> simulated;
    std::map<VolumeHandle, OpenVolumeEntry> open;
    // Far from the device handles, so a volume handle never names an open device.
    VolumeHandle nextHandle = VolumeHandle{1} << 40;
};

// The static local is built on first use, and the language makes that initialization thread-safe.
Tables& TheTables() {
    static Tables tables;
    return tables;
}

char Upper(char letter) {
    // The cast matters: toupper is undefined for a negative char other than EOF.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

bool IsLetter(char letter) {
    return letter >= 'A' && letter <= 'Z';
}

// Runs `action` on the open volume of a handle, under the tables' lock; false with error 6
// when the handle is not open.
template <class Action>
bool WithVolume(VolumeHandle handle, Action&& action) {
    Tables& tables = TheTables();
    // The lock is held while the action runs and is not recursive, so an action must not call a
    // function here that takes it again.
    std::lock_guard<std::mutex> guard(tables.lock);
    const auto found = tables.open.find(handle);
    if (found == tables.open.end()) {
        SetLastOsError(kErrorInvalidHandle);
        return false;
    }
    OpenVolumeEntry& entry = found->second;
    Simulated* simulated = nullptr;
    if (!entry.host) {
        const auto volume = tables.simulated.find(entry.letter);
        if (volume == tables.simulated.end()) {
            SetLastOsError(kErrorDeviceNotConnected);  // unregistered while open
            return false;
        }
        simulated = &volume->second;
    }
    const bool done = action(entry, simulated);
    // On failure the last error stays as the action left it, so an action that refuses has to set
    // its own code.
    if (done) {
        SetLastOsError(kErrorSuccess);
    }
    return done;
}

}  // namespace

std::uint32_t GetLogicalDrives() {
    Tables& tables = TheTables();
    {
        std::lock_guard<std::mutex> guard(tables.lock);
        if (!tables.simulated.empty()) {
            std::uint32_t mask = 0;
            for (const auto& [letter, volume] : tables.simulated) {
                // Bit 0 stands for A, so volumes C and E give binary 10100, which is 0x14.
                mask |= 1u << (letter - 'A');
            }
            SetLastOsError(kErrorSuccess);
            return mask;
        }
    }
    // Reached with the tables unlocked, so a host query does not hold up other threads.
    return HostLogicalDrives();
}

DriveType GetDriveType(char letter) {
    letter = Upper(letter);
    Tables& tables = TheTables();
    {
        std::lock_guard<std::mutex> guard(tables.lock);
        if (!tables.simulated.empty()) {
            const auto found = tables.simulated.find(letter);
            return found == tables.simulated.end() ? DriveType::kNoRootDir
                                                   : found->second.volume.type;
        }
    }
    // Other characters do not reach the host query.
    return IsLetter(letter) ? HostDriveType(letter) : DriveType::kNoRootDir;
}

VolumeHandle OpenVolume(char letter) {
    letter = Upper(letter);
    Tables& tables = TheTables();
    std::unique_lock<std::mutex> guard(tables.lock);
    OpenVolumeEntry entry;
    entry.letter = letter;
    if (!tables.simulated.empty()) {
        const auto found = tables.simulated.find(letter);
        if (found == tables.simulated.end()) {
            SetLastOsError(kErrorFileNotFound);
            return kInvalidVolumeHandle;
        }
        // Counted before the check below, so openCount includes refused attempts while openHandles
        // counts granted ones.
        ++found->second.state.openCount;
        if (!found->second.volume.opens) {
            SetLastOsError(kErrorAccessDenied);
            return kInvalidVolumeHandle;
        }
        ++found->second.state.openHandles;
    } else {
        // The tables are free for other threads while the host volume opens. The entry is still
        // local, so nothing shared is half built.
        guard.unlock();
        // This value is what a character outside A to Z reports, since no host open is tried for
        // it.
        std::uint32_t error = kErrorFileNotFound;
        entry.host = IsLetter(letter) ? OpenHostVolume(letter, error) : nullptr;
        if (!entry.host) {
            SetLastOsError(error);
            return kInvalidVolumeHandle;
        }
        guard.lock();
    }
    // The counter only grows, so a closed handle's number does not come back and a stale handle is
    // refused.
    const VolumeHandle handle = tables.nextHandle++;
    tables.open.emplace(handle, std::move(entry));
    SetLastOsError(kErrorSuccess);
    return handle;
}

bool GetVolumeDeviceNumber(VolumeHandle handle, std::uint32_t& number) {
    return WithVolume(handle, [&](OpenVolumeEntry& entry, Simulated* simulated) {
        if (simulated != nullptr) {
            number = simulated->volume.deviceNumber;
            return true;
        }
        return entry.host->GetDeviceNumber(number);
    });
}

bool LockVolume(VolumeHandle handle) {
    return WithVolume(handle, [&](OpenVolumeEntry& entry, Simulated* simulated) {
        if (simulated == nullptr) {
            return entry.host->Lock();
        }
        // The holder may lock again, which succeeds and raises lockCount. Locks do not nest: one
        // unlock releases the volume however often it was locked.
        if (!simulated->volume.lockable ||
            (simulated->state.locked && simulated->lockHolder != handle)) {
            SetLastOsError(kErrorAccessDenied);
            return false;
        }
        simulated->state.locked = true;
        simulated->lockHolder = handle;
        ++simulated->state.lockCount;
        return true;
    });
}

bool DismountVolume(VolumeHandle handle) {
    return WithVolume(handle, [&](OpenVolumeEntry& entry, Simulated* simulated) {
        if (simulated == nullptr) {
            return entry.host->Dismount();
        }
        // A simulated dismount is only counted. It needs no lock and leaves the handle open.
        ++simulated->state.dismountCount;
        return true;
    });
}

bool UnlockVolume(VolumeHandle handle) {
    return WithVolume(handle, [&](OpenVolumeEntry& entry, Simulated* simulated) {
        if (simulated == nullptr) {
            return entry.host->Unlock();
        }
        // Only the handle that took the lock can release it; another handle on the same volume
        // gets the not-locked error.
        if (!simulated->state.locked || simulated->lockHolder != handle) {
            SetLastOsError(kErrorNotLocked);
            return false;
        }
        simulated->state.locked = false;
        simulated->lockHolder = kInvalidVolumeHandle;
        return true;
    });
}

void CloseVolume(VolumeHandle handle) {
    Tables& tables = TheTables();
    // Takes over the host volume so that it is destroyed after the tables are unlocked.
    std::unique_ptr<HostVolume> host;
    {
        std::lock_guard<std::mutex> guard(tables.lock);
        const auto found = tables.open.find(handle);
        if (found == tables.open.end()) {
            SetLastOsError(kErrorInvalidHandle);
            return;
        }
        host = std::move(found->second.host);
        const auto volume = tables.simulated.find(found->second.letter);
        // A host entry leaves simulated counters alone, even if its letter has since been
        // registered. For a letter that was unregistered, just the handle entry is dropped.
        if (!host && volume != tables.simulated.end()) {
            Simulated& simulated = volume->second;
            --simulated.state.openHandles;
            // Closing the holder's handle releases the lock, so a caller that skips UnlockVolume
            // does not leave the volume locked.
            if (simulated.lockHolder == handle) {
                simulated.state.locked = false;
                simulated.lockHolder = kInvalidVolumeHandle;
            }
        }
        tables.open.erase(found);
    }
    host.reset();
    // Set after the host volume is gone, so an error code left by its destruction does not show.
    SetLastOsError(kErrorSuccess);
}

void RegisterVolume(char letter, const SimulatedVolume& volume) {
    letter = Upper(letter);
    if (!IsLetter(letter)) {
        return;
    }
    Tables& tables = TheTables();
    std::lock_guard<std::mutex> guard(tables.lock);
    // Registering a letter again replaces its description and starts its counters and lock afresh.
    tables.simulated[letter] = Simulated{volume, {}, kInvalidVolumeHandle};
}

void UnregisterVolume(char letter) {
    Tables& tables = TheTables();
    std::lock_guard<std::mutex> guard(tables.lock);
    // Open handles stay in the table. Their requests then fail with the not-connected error, but
    // they can still be closed.
    tables.simulated.erase(Upper(letter));
}

void UnregisterAllVolumes() {
    Tables& tables = TheTables();
    std::lock_guard<std::mutex> guard(tables.lock);
    // With the registry empty, new opens and drive queries go to the host again.
    tables.simulated.clear();
}

bool InspectVolume(char letter, SimulatedVolumeState& state) {
    Tables& tables = TheTables();
    std::lock_guard<std::mutex> guard(tables.lock);
    const auto found = tables.simulated.find(Upper(letter));
    if (found == tables.simulated.end()) {
        return false;
    }
    // Copied under the lock, so the counters belong to one moment. For an unknown letter the
    // caller's state is left untouched.
    state = found->second.state;
    return true;
}

}  // namespace platform
