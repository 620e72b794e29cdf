// The Linux back end of file stamps: stat and the clock the kernel stamps file times with.
#include "platform/file_stamp.h"

#include <sys/stat.h>
#include <time.h>

namespace platform {
namespace {

constexpr std::int64_t kNsPerSecond = 1000000000;
// The kernel stamps file times from its coarse clock (one tick: at most 10 ms); a file system
// whose times carry no fraction of a second may round them to two seconds (FAT).
constexpr std::int64_t kFineTickNs = 10 * 1000000;
constexpr std::int64_t kWholeSecondTickNs = 2 * kNsPerSecond;

std::int64_t Ns(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * kNsPerSecond + time.tv_nsec;
}

}  // namespace

std::optional<FileStamp> SettledFileStamp(const std::filesystem::path& hostPath) {
    // The clock is read before the file: a change after the stat is stamped no earlier than this.
    timespec now {};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    struct stat st {};
    if (hostPath.empty() || ::stat(hostPath.c_str(), &st) != 0) {
        return std::nullopt;
    }
    FileStamp stamp;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.writtenNs = Ns(st.st_mtim);
    stamp.changedNs = Ns(st.st_ctim);
    const bool wholeSeconds = st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0;
    const std::int64_t tick = wholeSeconds ? kWholeSecondTickNs : kFineTickNs;
    // Every change sets the status change time, and no call sets it back (unlike the write time),
    // so the latest of the two times decides.
    const std::int64_t latest = stamp.changedNs > stamp.writtenNs ? stamp.changedNs : stamp.writtenNs;
    if (latest + tick > Ns(now)) {
        return std::nullopt;
    }
    return stamp;
}

}  // namespace platform
