// The Linux back end of the file functions: POSIX calls, errno mapped to Windows error numbers.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/linux/replaced_file.h"
#include "platform/name_case.h"
#include "platform/win_path.h"
#include "platform/write_fault.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

bool Succeed() {
    SetLastOsError(kErrorSuccess);
    return true;
}

bool Fail(std::uint32_t error) {
    SetLastOsError(error);
    return false;
}

bool ParentExists(const fs::path& hostPath) {
    const fs::path parent = hostPath.parent_path();
    std::error_code ec;
    return parent.empty() || fs::is_directory(parent, ec);
}

// The Windows error for an errno of a call on `hostPath`; `exists` is the number a call that
// must create the name reports when it is taken.
std::uint32_t ErrorOf(int err, const fs::path& hostPath, std::uint32_t exists) {
    switch (err) {
        case ENOENT:
            return ParentExists(hostPath) ? kErrorFileNotFound : kErrorPathNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
            return kErrorPathNotFound;
        case EEXIST:
            return exists;
        case ENOTEMPTY:
            return kErrorDirNotEmpty;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case EBUSY:
        case ETXTBSY:
            return kErrorAccessDenied;
        case ENOSPC:
        case EDQUOT:
            return kErrorDiskFull;
        default:
            return kErrorGenFailure;
    }
}

bool FailErrno(int err, const fs::path& hostPath, std::uint32_t exists = kErrorAlreadyExists) {
    return Fail(ErrorOf(err, hostPath, exists));
}

// Maps a path text; false (path not found) when it names no host path.
bool Map(const std::string& path, fs::path& hostPath) {
    hostPath = ToHostPath(path);
    return !hostPath.empty() || Fail(kErrorPathNotFound);
}

// Writes what the write-fault seam lets through; errno tells why a write fell short.
bool WriteAll(int fd, const fs::path& hostPath, std::string_view bytes) {
    std::size_t allowed = bytes.size();
    const int fault = WriteFaultOnData(hostPath, allowed);
    const char* data = bytes.data();
    std::size_t left = allowed;
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (fault != 0) {
        errno = fault;
        return false;
    }
    return true;
}

// open(2) for a call that creates or changes `hostPath`, unless the write-fault seam refuses it.
int OpenForChange(const fs::path& hostPath, int flags) {
    if (const int fault = WriteFaultOnChange(hostPath)) {
        errno = fault;
        return -1;
    }
    return ::open(hostPath.c_str(), flags | O_CLOEXEC, 0666);
}

// A rename, delete or new folder at `hostPath`: 0, or -1 with errno as the call would leave it.
template <class Call>
int ChangeAt(const fs::path& hostPath, Call call) {
    if (const int fault = WriteFaultOnChange(hostPath)) {
        errno = fault;
        return -1;
    }
    return call();
}

// Opens `hostPath` with `flags`, writes `bytes` and closes; errors as ErrorOf.
bool WriteToOpened(const fs::path& hostPath, int flags, std::string_view bytes,
                   std::uint32_t exists) {
    const int fd = OpenForChange(hostPath, flags);
    if (fd < 0) {
        return FailErrno(errno, hostPath, exists);
    }
    const bool ok = WriteAll(fd, hostPath, bytes);
    const int err = errno;
    if (::close(fd) != 0 && ok) {
        return FailErrno(errno, hostPath);
    }
    return ok ? Succeed() : FailErrno(err, hostPath);
}

std::chrono::system_clock::time_point TimeOf(const struct stat& st) {
    const auto since =
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

bool StatEntry(const fs::path& hostPath, FileEntry& entry) {
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) {
        return false;
    }
    entry.name = hostPath.filename().string();
    entry.isFolder = S_ISDIR(st.st_mode);
    entry.size = entry.isFolder ? 0 : static_cast<std::uint64_t>(st.st_size);
    entry.lastWrite = TimeOf(st);
    return true;
}

// Whether a write in place could change the existing file at `hostPath`: a replacement by
// rename needs only the folder's permission, so without this check it would change a file its
// owner made read-only.
bool WritableInPlace(const fs::path& hostPath) {
    return ::faccessat(AT_FDCWD, hostPath.c_str(), W_OK, AT_EACCESS) == 0 || errno != EACCES;
}

std::atomic<unsigned> gTempCounter{0};

// The temporary file of a replacement of `hostPath`: "<name>.~<pid>-<n>.tmp".
fs::path TempPathOf(const fs::path& hostPath, long pid, unsigned n) {
    fs::path temp = hostPath;
    temp += ".~" + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
    return temp;
}

// The process id of a temporary file name of `prefix` ("<name>.~"); 0 for any other name.
long TempOwner(std::string_view name, std::string_view prefix) {
    constexpr std::string_view kSuffix = ".tmp";
    if (name.size() <= prefix.size() + kSuffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - kSuffix.size()) != kSuffix) {
        return 0;
    }
    const std::string_view middle =
        name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
    const auto dash = middle.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string_view::npos || dash > 9 || !digits(middle.substr(0, dash)) ||
        !digits(middle.substr(dash + 1))) {
        return 0;
    }
    return std::stol(std::string(middle.substr(0, dash)));
}

// Removes the temporary files that replacements of `hostPath` left when their process died
// mid-write: those of a process that is gone, and this process's own (its writers of one file
// take turns under the file's HostFileLock, so one found now is a leftover). A live process's
// temporary file is its write in progress and stays.
void RemoveStaleTemps(const fs::path& hostPath) {
    const fs::path folder = hostPath.has_parent_path() ? hostPath.parent_path() : fs::path(".");
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string prefix = hostPath.filename().string() + ".~";
    const long self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const long owner = TempOwner(entry->d_name, prefix);
        const bool gone = owner > 0 && owner != self && ::kill(static_cast<pid_t>(owner), 0) != 0 &&
                          errno == ESRCH;
        if (owner == self || gone) {
            const fs::path stale = folder / entry->d_name;
            ChangeAt(stale, [&] { return ::unlink(stale.c_str()); });
        }
    }
    ::closedir(dir);
}

}  // namespace

HostFileReplacement::HostFileReplacement(const fs::path& hostPath) : m_Target(hostPath) {
    if (hostPath.empty()) {
        Fail(ENOTDIR);  // no host path: "path not found"
        return;
    }
    int err = 0;
    m_Target = LinkedFile(hostPath, err);
    if (err != 0) {
        Fail(err);
        return;
    }
    struct stat old {};
    m_HadOld = ::stat(m_Target.c_str(), &old) == 0;
    if (m_HadOld && S_ISDIR(old.st_mode)) {
        Fail(EISDIR);
        return;
    }
    m_Owner = old.st_uid;
    m_Group = old.st_gid;
    m_Mode = old.st_mode;
    RemoveStaleTemps(m_Target);
    fs::path temp;
    do {
        temp = TempPathOf(m_Target, ::getpid(), gTempCounter++);
        m_Handle = OpenForChange(temp, O_WRONLY | O_CREAT | O_EXCL);
    } while (m_Handle < 0 && errno == EEXIST);
    if (m_Handle < 0) {
        Fail(errno);
        return;
    }
    m_Temp = temp;
    SetLastOsError(kErrorSuccess);
}

HostFileReplacement::~HostFileReplacement() {
    if (m_Handle >= 0) {
        ::close(m_Handle);
    }
    if (!m_Temp.empty()) {
        ::unlink(m_Temp.c_str());
    }
}

bool HostFileReplacement::Fail(int err) {
    if (m_Error == 0) {
        m_Error = err;
    }
    return FailErrno(m_Error, m_Target);
}

bool HostFileReplacement::Flush() {
    if (m_Buffer.empty()) {
        return true;
    }
    const bool ok = WriteAll(m_Handle, m_Target, m_Buffer);
    m_Buffer.clear();
    return ok || Fail(errno);
}

bool HostFileReplacement::Write(std::string_view bytes) {
    // Pieces are gathered into writes of this size: one system call (and one pass of the
    // write-fault seam) per gathered piece, not per line.
    constexpr std::size_t kGathered = 64 * 1024;
    if (m_Error != 0 || m_Handle < 0) {
        return Fail(m_Error);
    }
    if (m_Buffer.size() + bytes.size() > kGathered && !Flush()) {
        return false;
    }
    if (bytes.size() >= kGathered) {
        return WriteAll(m_Handle, m_Target, bytes) ? Succeed() : Fail(errno);
    }
    if (m_Buffer.capacity() < kGathered) {
        m_Buffer.reserve(kGathered);
    }
    m_Buffer.append(bytes);
    return Succeed();
}

bool HostFileReplacement::Commit() {
    if (m_Error != 0 || m_Handle < 0 || !Flush()) {
        return Fail(m_Error);
    }
    if (m_HadOld) {
        if (const int err = KeepFileIdentity(m_Handle, m_Owner, m_Group, m_Mode)) {
            return Fail(err);
        }
    }
    // fsync, not fdatasync: the owner and mode are part of what must last.
    if (::fsync(m_Handle) != 0) {
        return Fail(errno);
    }
    const int handle = m_Handle;
    m_Handle = -1;
    if (::close(handle) != 0) {
        return Fail(errno);
    }
    if (m_HadOld && !WritableInPlace(m_Target)) {
        return Fail(EACCES);
    }
    if (ChangeAt(m_Target, [&] { return ::rename(m_Temp.c_str(), m_Target.c_str()); }) != 0) {
        return Fail(errno);
    }
    m_Temp.clear();
    const int err = SyncHostFolderOf(m_Target);
    return err == 0 ? Succeed() : Fail(err);
}

bool WriteHostFileAtomic(const fs::path& hostPath, std::string_view bytes) {
    HostFileReplacement replacement(hostPath);
    return replacement.Write(bytes) && replacement.Commit();
}

bool ReadHostFile(const fs::path& hostPath, std::string& bytes) {
    bytes.clear();
    if (hostPath.empty()) {
        return Fail(kErrorPathNotFound);
    }
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return FailErrno(errno, hostPath);
    }
    char buffer[65536];
    bool ok = true;
    int err = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ok = false;
            err = errno;
            break;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!ok) {
        bytes.clear();
        return FailErrno(err, hostPath);
    }
    return Succeed();
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : m_Memory(std::move(other.m_Memory)), m_Size(std::exchange(other.m_Size, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
    if (this != &other) {
        m_Memory = std::move(other.m_Memory);
        m_Size = std::exchange(other.m_Size, 0);
    }
    return *this;
}

void FileBytes::Release() {
    m_Memory.Release();
    m_Size = 0;
}

bool FileBytes::Reserve(std::size_t capacity) {
    return m_Memory.Reserve(capacity, m_Size);
}

void FileBytes::Assign(std::string_view bytes) {
    Release();
    if (!bytes.empty() && Reserve(bytes.size())) {
        std::copy(bytes.begin(), bytes.end(), m_Memory.Data());
        m_Size = bytes.size();
    }
}

bool FileBytes::Read(const fs::path& hostPath) {
    Release();
    if (hostPath.empty()) {
        return Fail(kErrorPathNotFound);
    }
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return FailErrno(errno, hostPath);
    }
    struct stat st {};
    int err = ::fstat(fd, &st) != 0 ? errno : 0;
    // One more byte than the file holds, so the end shows without a second pass.
    if (err == 0 && !Reserve(static_cast<std::size_t>(st.st_size) + 1)) {
        err = ENOMEM;
    }
    while (err == 0) {
        if (m_Size == m_Memory.Capacity() && !Reserve(m_Size * 2)) {
            err = ENOMEM;
            break;
        }
        const ssize_t got = ::read(fd, m_Memory.Data() + m_Size, m_Memory.Capacity() - m_Size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            err = errno;
        } else if (got == 0) {
            break;
        } else {
            m_Size += static_cast<std::size_t>(got);
        }
    }
    ::close(fd);
    if (err != 0) {
        Release();
        return FailErrno(err, hostPath);
    }
    return Succeed();
}

ReadOnlyFile::~ReadOnlyFile() {
    Close();
}

bool ReadOnlyFile::Open(const std::string& path) {
    Close();
    fs::path host;
    if (!Map(path, host)) {
        return false;
    }
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return FailErrno(errno, host);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Fail(kErrorAccessDenied);
    }
    m_Handle = fd;
    return Succeed();
}

bool ReadOnlyFile::Size(std::uint64_t& bytes) {
    struct stat st {};
    if (m_Handle < 0) {
        return Fail(kErrorInvalidHandle);
    }
    if (::fstat(static_cast<int>(m_Handle), &st) != 0) {
        return FailErrno(errno, {});
    }
    bytes = static_cast<std::uint64_t>(st.st_size);
    return Succeed();
}

bool ReadOnlyFile::Read(void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    if (m_Handle < 0) {
        return Fail(kErrorInvalidHandle);
    }
    ssize_t result = 0;
    do {
        result = ::read(static_cast<int>(m_Handle), buffer, count);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        return FailErrno(errno, {});
    }
    got = static_cast<std::size_t>(result);
    return Succeed();
}

void ReadOnlyFile::Close() {
    if (m_Handle >= 0) {
        ::close(static_cast<int>(m_Handle));
        m_Handle = -1;
    }
}

bool CreateFolder(const std::string& path) {
    fs::path host;
    if (!Map(path, host)) {
        return false;
    }
    return ChangeAt(host, [&] { return ::mkdir(host.c_str(), 0777); }) == 0
               ? Succeed()
               : FailErrno(errno, host);
}

bool CreateFolders(const std::string& path) {
    fs::path host;
    if (!Map(path, host)) {
        return false;
    }
    std::error_code ec;
    if (fs::is_directory(host, ec)) {
        SetLastOsError(kErrorAlreadyExists);
        return true;
    }
    if (const int fault = WriteFaultOnChange(host)) {
        return FailErrno(fault, host);
    }
    fs::create_directories(host, ec);
    if (ec) {
        return FailErrno(ec.value() == EEXIST ? ENOTDIR : ec.value(), host);
    }
    return Succeed();
}

bool RemoveFolder(const std::string& path) {
    fs::path host;
    if (!Map(path, host)) {
        return false;
    }
    if (ChangeAt(host, [&] { return ::rmdir(host.c_str()); }) == 0) {
        return Succeed();
    }
    const int err = errno;
    if (err == ENOTDIR) {
        return Fail(kErrorDirectory);
    }
    return FailErrno(err == EEXIST ? ENOTEMPTY : err, host);
}

namespace {

// Maps `path` to the host and runs `change` on it under the file's lock.
template <class Change>
bool WithLockedFile(const std::string& path, Change change) {
    fs::path host;
    if (!Map(path, host)) {
        return false;
    }
    HostFileLock lock(host);
    return change(host);
}

// Maps both paths of a copy or move and reads what the source is; false (error set) when a path
// does not map or the source cannot be read.
bool MapExistingSource(const std::string& from, const std::string& to, fs::path& source,
                       fs::path& target, FileEntry& info) {
    if (!Map(from, source) || !Map(to, target)) {
        return false;
    }
    if (!StatEntry(source, info)) {
        return FailErrno(errno, source);
    }
    return true;
}

}  // namespace

bool DeleteFileAt(const std::string& path) {
    return WithLockedFile(path, [](const fs::path& host) {
        return ChangeAt(host, [&] { return ::unlink(host.c_str()); }) == 0 ? Succeed()
                                                                           : FailErrno(errno, host);
    });
}

bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists) {
    fs::path source, target;
    FileEntry info;
    if (!MapExistingSource(from, to, source, target, info)) {
        return false;
    }
    if (info.isFolder) {
        return Fail(kErrorAccessDenied);
    }
    HostFileLock lock(target);
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        return Fail(kErrorAccessDenied);
    }
    // A copy that the write-fault seam cuts short is refused before it starts.
    std::size_t bytes = static_cast<std::size_t>(info.size);
    if (const int fault = WriteFaultOnData(target, bytes)) {
        return FailErrno(fault, target);
    }
    if (const int fault = WriteFaultOnChange(target)) {
        return FailErrno(fault, target);
    }
    const auto options =
        failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    fs::copy_file(source, target, options, ec);
    if (ec) {
        return FailErrno(ec.value(), target, kErrorFileExists);
    }
    fs::last_write_time(target, fs::last_write_time(source, ec), ec);
    return Succeed();
}

namespace {

// Readies the file `source` to be renamed over a file of status `old`: it takes the old file's
// owner, group and mode, and its bytes go to the disk first, so the rename never leaves the
// target emptier than the file it replaced. A symbolic link moves as the link it is. 0, or the
// errno of the failure.
int ReadyToReplace(const fs::path& source, const struct stat& old) {
    const int fd = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return errno == ELOOP ? 0 : errno;
    }
    int err = KeepFileIdentity(fd, old.st_uid, old.st_gid, old.st_mode);
    if (err == 0 && ::fsync(fd) != 0) {
        err = errno;
    }
    ::close(fd);
    return err;
}

// Syncs the folders whose names a rename from `source` to `target` changed.
bool SyncRenamed(const fs::path& source, const fs::path& target) {
    int err = SyncHostFolderOf(target);
    if (err == 0 && source.parent_path() != target.parent_path()) {
        err = SyncHostFolderOf(source);
    }
    return err == 0 ? Succeed() : FailErrno(err, target);
}

// A file moved to another host file system: written whole beside the target and renamed over it,
// then removed. The caller holds the target's HostFileLock.
bool MoveAcrossFileSystems(const fs::path& source, const fs::path& target) {
    std::string bytes;
    if (!ReadHostFile(source, bytes) || !WriteHostFileAtomic(target, bytes)) {
        return false;
    }
    std::error_code ec;
    fs::last_write_time(target, fs::last_write_time(source, ec), ec);
    return ::unlink(source.c_str()) == 0 ? Succeed() : FailErrno(errno, source);
}

}  // namespace

bool MoveFileTo(const std::string& from, const std::string& to, bool replaceExisting) {
    fs::path source, named;
    FileEntry info;
    if (!MapExistingSource(from, to, source, named, info)) {
        return false;
    }
    HostFileLock lock(named);
    struct stat st {};
    const bool namedExists = ::lstat(named.c_str(), &st) == 0;
    if (namedExists && (!replaceExisting || info.isFolder)) {
        return Fail(kErrorAlreadyExists);
    }
    // A target that is a symbolic link has the file it leads to replaced.
    int err = 0;
    const fs::path target = namedExists ? LinkedFile(named, err) : named;
    if (err != 0) {
        return FailErrno(err, named);
    }
    const bool replacing = namedExists && ::stat(target.c_str(), &st) == 0;
    if (replacing && S_ISDIR(st.st_mode)) {
        return Fail(kErrorAlreadyExists);
    }
    if (replacing && !WritableInPlace(target)) {
        return Fail(kErrorAccessDenied);
    }
    if (replacing && (err = ReadyToReplace(source, st)) != 0) {
        return FailErrno(err, source);
    }
    if (ChangeAt(target, [&] { return ::rename(source.c_str(), target.c_str()); }) == 0) {
        return SyncRenamed(source, target);
    }
    err = errno;
    if (err != EXDEV || info.isFolder) {
        return FailErrno(err, target);
    }
    return MoveAcrossFileSystems(source, target);
}

bool FileExists(const std::string& path) {
    FileEntry info;
    const fs::path host = ToHostPath(path);
    return !host.empty() && StatEntry(host, info) && !info.isFolder;
}

bool FolderExists(const std::string& path) {
    FileEntry info;
    const fs::path host = ToHostPath(path);
    return !host.empty() && StatEntry(host, info) && info.isFolder;
}

bool GetFileInfo(const std::string& path, FileEntry& info) {
    fs::path host;
    if (!Map(path, host)) {
        return false;
    }
    return StatEntry(host, info) ? Succeed() : FailErrno(errno, host);
}

bool FindFiles(const std::string& pattern, std::vector<FileEntry>& found) {
    found.clear();
    const auto split = pattern.find_last_of("\\/");
    const std::string folderText = split == std::string::npos ? "." : pattern.substr(0, split + 1);
    const std::string namePattern =
        split == std::string::npos ? pattern : pattern.substr(split + 1);
    fs::path folder;
    if (!Map(folderText, folder)) {
        return false;
    }
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return Fail(ec.value() == ENOENT || ec.value() == ENOTDIR ? kErrorPathNotFound
                                                                  : ErrorOf(ec.value(), folder, 0));
    }
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        FileEntry entry;
        if (MatchesWildcard(name, namePattern) && StatEntry(it->path(), entry)) {
            found.push_back(std::move(entry));
        }
    }
    std::sort(found.begin(), found.end(),
              [](const FileEntry& a, const FileEntry& b) { return LessNoCase(a.name, b.name); });
    SetLastOsError(found.empty() ? kErrorFileNotFound : kErrorSuccess);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    fs::path host;
    if (!Map(path, host)) {
        bytes.clear();
        return false;
    }
    return ReadHostFile(host, bytes);
}

bool ReadWholeFile(const std::string& path, FileBytes& bytes) {
    return bytes.Read(ToHostPath(path));
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    return WithLockedFile(path,
                          [&](const fs::path& host) { return WriteHostFileAtomic(host, bytes); });
}

bool AppendToFile(const std::string& path, std::string_view bytes) {
    return WithLockedFile(path, [&](const fs::path& host) {
        return WriteToOpened(host, O_WRONLY | O_CREAT | O_APPEND, bytes, kErrorAlreadyExists);
    });
}

bool AppendToExistingFile(const std::string& path, std::string_view bytes) {
    return WithLockedFile(path, [&](const fs::path& host) {
        return WriteToOpened(host, O_WRONLY | O_APPEND, bytes, kErrorAlreadyExists);
    });
}

bool CreateNewFile(const std::string& path, std::string_view bytes) {
    return WithLockedFile(path, [&](const fs::path& host) {
        return WriteToOpened(host, O_WRONLY | O_CREAT | O_EXCL, bytes, kErrorFileExists);
    });
}

}  // namespace platform
