// A test seam for file writes: makes the file functions of this layer (file_system.h, and the
// profile functions through them) fail as a full or a read-only disk does, after a chosen number
// of bytes, so a test can run the station into a full or read-only folder without root rights or
// a small disk; a fault may also strike only the files of some names, so a test can lose one
// record and keep the others. Or it slows each write down, as a slow disk or a network share
// does, so a test can watch what the window does while a write runs.
//
// Nothing is armed in the program: every check then lets everything through.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

enum class WriteFault {
    // Data beyond the allowance is not written ("disk full", 112); a write that crosses it keeps
    // the bytes that fit. Creating, renaming and deleting still work.
    DiskFull,
    // Once the allowance is used up, every change (create, write, rename, delete, new folder)
    // fails with "access denied" (5); the write that would cross it fails whole.
    ReadOnly,
};

// The files of these names (letter case ignored), in any folder. A replacement of such a file
// fails on its data (and, read-only, on its rename), not on its temporary file's name.
struct WriteFaultFiles {
    std::vector<std::string> names;
};

// Arms a fault for the files under the host folder `hostFolder` (empty: every file), or for the
// files of `files`: writes to them go through until `allowedBytes` more bytes have been written,
// the fault follows.
void ArmWriteFault(WriteFault fault, std::uint64_t allowedBytes,
                   const std::filesystem::path& hostFolder = {});
void ArmWriteFault(WriteFault fault, std::uint64_t allowedBytes, const WriteFaultFiles& files);
void DisarmWriteFault();

// Arms a fault for its lifetime.
class ScopedWriteFault {
public:
    ScopedWriteFault(WriteFault fault, std::uint64_t allowedBytes,
                     const std::filesystem::path& hostFolder = {}) {
        ArmWriteFault(fault, allowedBytes, hostFolder);
    }
    ScopedWriteFault(WriteFault fault, std::uint64_t allowedBytes, const WriteFaultFiles& files) {
        ArmWriteFault(fault, allowedBytes, files);
    }
    ~ScopedWriteFault() { DisarmWriteFault(); }
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
};

// Slows every data write to a file under the host folder `hostFolder` (empty: every file) by
// `perWrite`, in real time also under virtual time. Independent of the faults above.
void ArmWriteDelay(std::chrono::milliseconds perWrite,
                   const std::filesystem::path& hostFolder = {});
void DisarmWriteDelay();

// Arms a delay for its lifetime.
class ScopedWriteDelay {
public:
    explicit ScopedWriteDelay(std::chrono::milliseconds perWrite,
                              const std::filesystem::path& hostFolder = {}) {
        ArmWriteDelay(perWrite, hostFolder);
    }
    ~ScopedWriteDelay() { DisarmWriteDelay(); }
    ScopedWriteDelay(const ScopedWriteDelay&) = delete;
    ScopedWriteDelay& operator=(const ScopedWriteDelay&) = delete;
};

// Records, for its lifetime, every folder whose names the back ends sync to the disk (after a
// rename into it), so a test can see that a replaced file lasts through a power cut. One at a time.
class ScopedFolderSyncLog {
public:
    ScopedFolderSyncLog();
    ~ScopedFolderSyncLog();
    ScopedFolderSyncLog(const ScopedFolderSyncLog&) = delete;
    ScopedFolderSyncLog& operator=(const ScopedFolderSyncLog&) = delete;

    // The folders synced so far, in order, as the back end named them.
    std::vector<std::filesystem::path> Folders() const;
};

// For the back ends: the names in `hostFolder` were synced to the disk.
void NoteFolderSync(const std::filesystem::path& hostFolder);

// For the back ends, before they touch the disk. Each returns 0 when the operation may go on,
// else the errno the operation fails with (ENOSPC, EROFS).
//
// `bytes` of data to be written to `hostPath`; on return `bytes` is how many may be written. An
// armed delay passes first.
int WriteFaultOnData(const std::filesystem::path& hostPath, std::size_t& bytes);
// A change of the names in a folder or of a file's content (create, open for writing, rename,
// delete, new folder) at `hostPath`.
int WriteFaultOnChange(const std::filesystem::path& hostPath);

}  // namespace platform
