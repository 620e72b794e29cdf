/*
 * Keeps the armed write fault, the write delay and the folder-sync log as process-wide state under
 * one mutex, gFaultLock. The Arm and Disarm functions replace that state, and the checks
 * WriteFaultOnData and WriteFaultOnChange read it and answer with an errno or 0. Each feature has
 * an atomic flag that is tested first without the lock, so an unarmed check stays cheap. It is
 * tested again under the lock, because a disarm may come in between.
 */
#include "platform/write_fault.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

#include "platform/name_case.h"

namespace platform {
namespace {

// The names take precedence: `folder` counts only while `fileNames` is empty. `allowed` is what
// remains of the allowance, shared by all covered files and counted down by WriteFaultOnData.
struct FaultState {
    WriteFault fault = WriteFault::DiskFull;
    std::uint64_t allowed = 0;
    std::filesystem::path folder;
    std::vector<std::string> fileNames;  // empty: every file under the folder
};

std::mutex gFaultLock;
FaultState gFault;
// Read without the lock on every write; the lock only when a fault is armed.
std::atomic<bool> gArmed{false};

struct DelayState {
    std::chrono::milliseconds perWrite{0};
    std::filesystem::path folder;
};
DelayState gDelay;
std::atomic<bool> gDelayArmed{false};

// True when `hostPath` lies in `folder` (absolute and normal; empty: everywhere).
bool InFolder(const std::filesystem::path& folder, const std::filesystem::path& hostPath) {
    if (folder.empty()) {
        return true;
    }
    std::error_code ec;
    // `folder` went through NormalFolder when it was armed; the path needs the same form, or a
    // relative path or one with ".." would not match.
    const std::filesystem::path path = std::filesystem::absolute(hostPath, ec).lexically_normal();
    auto p = path.begin();
    // Compared element by element, not as text: "/a/b" covers "/a/b/c" and itself, but not
    // "/a/bc".
    for (const auto& part : folder) {
        if (part.empty()) {
            break;  // the empty last element of a folder written with a trailing separator
        }
        if (p == path.end() || part != *p) {
            return false;
        }
        ++p;
    }
    return true;
}

// True when the armed fault strikes `hostPath`.
bool Covers(const FaultState& state, const std::filesystem::path& hostPath) {
    if (state.fileNames.empty()) {
        return InFolder(state.folder, hostPath);
    }
    const std::string name = hostPath.filename().string();
    return std::any_of(state.fileNames.begin(), state.fileNames.end(),
                       [&](const std::string& wanted) { return EqualsNoCase(wanted, name); });
}

// An empty folder stays empty, because InFolder takes that as everywhere.
std::filesystem::path NormalFolder(const std::filesystem::path& hostFolder) {
    std::error_code ec;
    return hostFolder.empty() ? hostFolder
                              : std::filesystem::absolute(hostFolder, ec).lexically_normal();
}

// Sleeps the armed delay when it covers `hostPath`; outside the lock, so writers elsewhere wait
// for nothing.
void DelayWrite(const std::filesystem::path& hostPath) {
    if (!gDelayArmed) {
        return;
    }
    std::chrono::milliseconds delay{0};
    {
        const std::lock_guard<std::mutex> lock(gFaultLock);
        if (gDelayArmed && InFolder(gDelay.folder, hostPath)) {
            delay = gDelay.perWrite;
        }
    }
    // The delay is still zero when the path is not covered.
    std::this_thread::sleep_for(delay);
}

// The folder syncs recorded while a ScopedFolderSyncLog lives.
std::atomic<bool> gSyncLogged{false};
std::vector<std::filesystem::path> gSyncedFolders;

}  // namespace

ScopedFolderSyncLog::ScopedFolderSyncLog() {
    const std::lock_guard<std::mutex> lock(gFaultLock);
    gSyncedFolders.clear();
    gSyncLogged = true;
}

ScopedFolderSyncLog::~ScopedFolderSyncLog() {
    const std::lock_guard<std::mutex> lock(gFaultLock);
    gSyncLogged = false;
    gSyncedFolders.clear();
}

std::vector<std::filesystem::path> ScopedFolderSyncLog::Folders() const {
    const std::lock_guard<std::mutex> lock(gFaultLock);
    return gSyncedFolders;
}

void NoteFolderSync(const std::filesystem::path& hostFolder) {
    if (!gSyncLogged) {
        return;
    }
    const std::lock_guard<std::mutex> lock(gFaultLock);
    if (gSyncLogged) {
        gSyncedFolders.push_back(hostFolder);
    }
}

void ArmWriteFault(WriteFault fault, std::uint64_t allowedBytes,
                   const std::filesystem::path& hostFolder) {
    const std::lock_guard<std::mutex> lock(gFaultLock);
    // Replaces the whole state: an earlier fault, its names and its unused allowance are gone.
    gFault = {fault, allowedBytes, NormalFolder(hostFolder), {}};
    gArmed = true;
}

void ArmWriteFault(WriteFault fault, std::uint64_t allowedBytes, const WriteFaultFiles& files) {
    const std::lock_guard<std::mutex> lock(gFaultLock);
    gFault = {fault, allowedBytes, {}, files.names};
    gArmed = true;
}

void DisarmWriteFault() {
    const std::lock_guard<std::mutex> lock(gFaultLock);
    gArmed = false;
    gFault = {};
}

void ArmWriteDelay(std::chrono::milliseconds perWrite, const std::filesystem::path& hostFolder) {
    const std::lock_guard<std::mutex> lock(gFaultLock);
    gDelay = {perWrite, NormalFolder(hostFolder)};
    gDelayArmed = true;
}

void DisarmWriteDelay() {
    const std::lock_guard<std::mutex> lock(gFaultLock);
    gDelayArmed = false;
    gDelay = {};
}

int WriteFaultOnData(const std::filesystem::path& hostPath, std::size_t& bytes) {
    // Comes before the fault check, so a write that then fails is delayed too.
    DelayWrite(hostPath);
    if (!gArmed) {
        return 0;
    }
    const std::lock_guard<std::mutex> lock(gFaultLock);
    if (!gArmed || !Covers(gFault, hostPath)) {
        return 0;
    }
    // With 10 bytes allowed, a write of 6 passes and leaves 4. A second write of 6 then gets
    // `bytes` = 4 and ENOSPC for DiskFull, or `bytes` = 0 and EROFS for ReadOnly. A write that
    // fits exactly still passes.
    if (bytes <= gFault.allowed) {
        gFault.allowed -= bytes;
        return 0;
    }
    bytes = gFault.fault == WriteFault::ReadOnly ? 0 : static_cast<std::size_t>(gFault.allowed);
    // Used up for good, also when a read-only fault refused the write whole: later writes of data
    // fail, and WriteFaultOnChange starts to refuse changes.
    gFault.allowed = 0;
    return gFault.fault == WriteFault::ReadOnly ? EROFS : ENOSPC;
}

int WriteFaultOnChange(const std::filesystem::path& hostPath) {
    if (!gArmed) {
        return 0;
    }
    const std::lock_guard<std::mutex> lock(gFaultLock);
    // A full disk does not stop changes, and a read-only fault stops them only once the allowance
    // is 0, which is from the start when it was armed with 0.
    const bool readOnly = gArmed && gFault.fault == WriteFault::ReadOnly && gFault.allowed == 0 &&
                          Covers(gFault, hostPath);
    return readOnly ? EROFS : 0;
}

}  // namespace platform
