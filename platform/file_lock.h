// A lock that a settings file shares with every thread of every process on the machine: the
// station's serial-number counter is read, advanced and written back under it, so that two
// station programs drawing from one counter file never hand out one number twice.
//
// The lock is an exclusive lock on a lock file beside the data file ("<file>.lock"), not on the
// data file itself: the profile functions replace that file on every write. The kernel drops the
// lock when its holder dies, so a killed process never leaves it held.
//
// Every back end defines the class's members and SyncFolderOf.
#pragma once

#include <string>

namespace platform {

class FileLock {
public:
    // Waits without time limit for the lock of `file` (a Windows path text, as the profile
    // functions take it). When the lock file cannot be opened (a missing folder), the holder
    // goes on unlocked: the write that follows fails on its own and says why.
    explicit FileLock(const std::string& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return m_Handle >= 0; }

private:
    int m_Handle = -1;
};

// Makes the last replacement of `file` (a Windows path text) durable: the folder entry that
// names the new content reaches the disk. True when the folder was flushed. (The replacements of
// the file and profile functions already end so.)
bool SyncFolderOf(const std::string& file);

}  // namespace platform
