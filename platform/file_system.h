// Stand-in for the Windows file and folder functions (CreateDirectory, CopyFile, MoveFile,
// DeleteFile, FindFirstFile, whole-file reads and writes).
//
// Every path is a Windows path text mapped with ToHostPath (win_path.h), so names of existing
// files and folders are found without regard to letter case. Every call sets the calling thread's
// last OS error (GetLastOsError in device_io.h) with the Windows error number of the outcome:
// 0 on success; 2 file not found; 3 path not found (a missing folder on the way, a letter that is
// no drive); 5 access denied (also: a folder where a file is expected); 80 the file exists; 112
// disk full; 145 folder not empty; 183 already exists; 267 not a folder; 31 anything else.
//
// Every back end defines everything declared here except MatchesWildcard and HostFileLock
// (platform/file_system.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_io.h"
#include "platform/reused_memory.h"

namespace platform {

enum : std::uint32_t {
    kErrorFileExists = 80,
    kErrorDiskFull = 112,
    kErrorDirNotEmpty = 145,
    kErrorDirectory = 267,
};

struct FileEntry {
    std::string name;  // as stored on the host
    bool isFolder = false;
    std::uint64_t size = 0;  // bytes; 0 for a folder
    std::chrono::system_clock::time_point lastWrite;
};

// Creates one folder: 3 when its parent is missing, 183 when the name exists.
bool CreateFolder(const std::string& path);
// Creates a folder and every missing folder above it. True when the folder exists afterwards
// (last error 183 when it existed before).
bool CreateFolders(const std::string& path);
// Removes an empty folder: 145 when it holds anything.
bool RemoveFolder(const std::string& path);

bool DeleteFileAt(const std::string& path);
// Copies a file with its last-write time. With `failIfExists` an existing target fails with 80;
// without it the target is replaced.
bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists);
// Moves or renames a file or folder. An existing target fails with 183 unless `replaceExisting`
// (files only), and with 5 when a write in place could not change it (no write permission). A
// replaced file stays the file it was, as a whole-file write leaves it: the moved file takes its
// owner, group and mode, a target that is a symbolic link has the file it leads to replaced, and
// the move lasts through a power cut once reported. A file moves across host file systems by copy
// and delete.
bool MoveFileTo(const std::string& from, const std::string& to, bool replaceExisting = false);

// True for an existing file that is not a folder; FolderExists for a folder.
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
bool GetFileInfo(const std::string& path, FileEntry& info);

// Lists the files and folders of a folder whose names match the wildcard of the last component
// ("Configuration\Flash Map Cfg\*.ini", "*.*"), sorted by name as NTFS does (by upper-case form).
// "." and ".." are not listed. False with 3 when the folder is missing; true with an empty list
// and last error 2 when nothing matches.
bool FindFiles(const std::string& pattern, std::vector<FileEntry>& found);

// Windows wildcard match without regard to case: "*" any run, "?" one character; a pattern ending
// in ".*" also matches the name without the extension ("*.*" matches every name).
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// Reads a whole file as bytes.
bool ReadWholeFile(const std::string& path, std::string& bytes);
class FileBytes;
bool ReadWholeFile(const std::string& path, FileBytes& bytes);
// Replaces a file's content atomically (temporary file, then rename; HostFileReplacement),
// creating the file; an existing file without write permission is refused (5), as a write in
// place would be.
bool WriteWholeFile(const std::string& path, std::string_view bytes);
// Appends to a file, creating it when missing.
bool AppendToFile(const std::string& path, std::string_view bytes);
// Appends to an existing file; nothing is created: 2 when the file is missing, 3 when its folder
// is, 5 for a folder.
bool AppendToExistingFile(const std::string& path, std::string_view bytes);
// Creates a file that must not exist yet (exclusive create): 80 when it exists.
bool CreateNewFile(const std::string& path, std::string_view bytes);

// A file opened for reading (CreateFile for reading an existing file, GetFileSize, ReadFile),
// closed when the object goes. Every call sets the last OS error.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Opens an existing file (a folder is refused with 5), closing what was open before.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_Handle >= 0; }
    // The file's size in bytes.
    bool Size(std::uint64_t& bytes);
    // Reads up to `count` bytes at the current position; `got` is 0 at the end of the file.
    bool Read(void* buffer, std::size_t count, std::size_t& got);
    void Close();

private:
    std::intptr_t m_Handle = -1;
};

// Host-level pieces shared with the other file stand-ins (profile functions).

// Serialises every writer of one host file in this process (names compared without regard to
// letter case). Locks of different files are independent.
class HostFileLock {
public:
    explicit HostFileLock(const std::filesystem::path& hostPath);
    ~HostFileLock();
    HostFileLock(const HostFileLock&) = delete;
    HostFileLock& operator=(const HostFileLock&) = delete;

private:
    std::string m_Key;
};

// A replacement of a host file, written piece by piece into a temporary file beside it
// ("<name>.~<pid>-<n>.tmp"); Commit flushes that file to the disk, renames it over the old one
// and syncs the folder, so a reader or a crash sees either the old or the new content, and a power
// cut after a reported Commit the new. The new file takes the old one's owner, group and mode, and
// a host path that is a symbolic link has the file it leads to replaced (the link stays). A
// replacement that is not
// committed leaves the old file as it was and removes its temporary file. The temporary files
// that earlier replacements left when their process was killed are removed first, so they never
// pile up. An existing file that a write in place could not change (no write permission) is not
// replaced either: access denied. The caller holds the file's HostFileLock. Every call sets the
// last OS error; after a failure every later call fails with the first failure's error.
class HostFileReplacement {
public:
    explicit HostFileReplacement(const std::filesystem::path& hostPath);
    ~HostFileReplacement();
    HostFileReplacement(const HostFileReplacement&) = delete;
    HostFileReplacement& operator=(const HostFileReplacement&) = delete;

    // Appends bytes to the new content.
    bool Write(std::string_view bytes);
    bool Commit();

private:
    bool Flush();
    bool Fail(int err);

    std::filesystem::path m_Target;
    std::filesystem::path m_Temp;
    int m_Handle = -1;
    // The old file's owner, group and permissions, when there is one.
    unsigned m_Owner = 0;
    unsigned m_Group = 0;
    unsigned m_Mode = 0;
    bool m_HadOld = false;
    int m_Error = 0;       // errno of the first failure
    std::string m_Buffer;  // written bytes not yet handed to the system
};

// Writes the whole content of a host file as one HostFileReplacement.
bool WriteHostFileAtomic(const std::filesystem::path& hostPath, std::string_view bytes);
// Reads a host file; sets the last OS error.
bool ReadHostFile(const std::filesystem::path& hostPath, std::string& bytes);

// A whole host file in memory (ReusedMemory): record files of many megabytes are read on every
// slot's worker thread; their bytes go back to the system, or to the next big read, not into
// each thread's arena.
class FileBytes {
public:
    FileBytes() = default;
    ~FileBytes() = default;
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // Reads the host file, replacing what was held (empty on failure). Sets the last OS error.
    bool Read(const std::filesystem::path& hostPath);
    // Holds a copy of `bytes`.
    void Assign(std::string_view bytes);
    std::string_view View() const { return {m_Memory.Data(), m_Size}; }

private:
    void Release();
    // Makes room for at least `capacity` bytes, keeping those held.
    bool Reserve(std::size_t capacity);

    ReusedMemory m_Memory;
    std::size_t m_Size = 0;
};

}  // namespace platform
