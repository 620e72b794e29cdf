// Stand-in for a Windows named semaphore of count 1 (CreateSemaphore with a name,
// WaitForSingleObject, ReleaseSemaphore): one holder at a time across every thread of every
// process that opens the same name.
//
// Between processes the guard is an exclusive lock on a file in the temporary folder named after
// the semaphore ("oxbend-<name>.lock"); the kernel drops that lock when its holder dies, so a
// crashed process never leaves the semaphore held. Within a process a binary semaphore admits one
// thread, as a Windows semaphore would (the file lock alone would let every thread of the holding
// process through).
//
// Every back end defines the class's members (LockFilePath, the constructor and destructor, Wait,
// TryWait, Release, HasLockFile).
#pragma once

#include <filesystem>
#include <semaphore>
#include <string>

namespace platform {

class NamedSemaphore {
public:
    explicit NamedSemaphore(const std::string& name);
    ~NamedSemaphore();
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    // Waits without time limit until this caller holds the semaphore.
    void Wait();
    // Takes the semaphore only when it is free now (a wait with time-out 0); true when taken.
    bool TryWait();
    // Gives the semaphore back; may be called from another thread than the one that waited.
    void Release();

    // The lock file that stands for the name (characters other than letters, digits, '-' and
    // '_' become '_', so a name never leaves the temporary folder).
    static std::filesystem::path LockFilePath(const std::string& name);

    // False when the lock file could not be opened or is no plain file (a FIFO, a symbolic link
    // or a folder in its place): the semaphore then guards only the threads of this process.
    bool HasLockFile() const;

private:
    std::binary_semaphore m_InProcess{1};
    int m_LockFile = -1;  // -1: the lock file could not be opened; threads are still serialised
};

}  // namespace platform
