// What tells one version of a host file from another without reading it: the file's identity
// (device and inode), size, and last write and status change times to the nanosecond.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t writtenNs = 0;
    std::int64_t changedNs = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of an existing file (symbolic links followed), when it is settled: any change made to
// the file from now on is sure to give it another stamp. A file changed just now is not settled:
// the file system's clock advances in ticks (a few milliseconds, or whole seconds on some file
// systems), so a second change within the tick of the first can keep its size and times.
// Nothing when the file is missing, unreadable or not settled.
std::optional<FileStamp> SettledFileStamp(const std::filesystem::path& hostPath);

}  // namespace platform
