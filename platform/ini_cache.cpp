#include "platform/ini_cache.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/file_stamp.h"
#include "platform/file_system.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// A station reads a few dozen settings files; past this many the cache starts again rather than
// keep documents of files no longer read.
constexpr std::size_t kMaxDocuments = 128;

struct Kept {
    FileStamp stamp;
    std::shared_ptr<const CIniDocument> document;
};

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, Kept> documents;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Settings files are small; a record file of megabytes is read afresh each time, not kept.
constexpr std::uint64_t kMaxKeptBytes = 1 << 20;

std::shared_ptr<const CIniDocument> Parse(const fs::path& hostPath) {
    FileBytes bytes;
    bytes.Read(hostPath);
    return std::make_shared<const CIniDocument>(std::move(bytes));
}

}  // namespace

std::shared_ptr<const CIniDocument> LoadIniDocument(const fs::path& hostPath) {
    // The stamp is taken before the read: a change between the two leaves a kept stamp older than
    // the file, so the next call reads again.
    const std::optional<FileStamp> stamp = SettledFileStamp(hostPath);
    if (!stamp || stamp->size > kMaxKeptBytes) {
        return Parse(hostPath);
    }
    Cache& cache = TheCache();
    {
        std::lock_guard lock(cache.mutex);
        const auto found = cache.documents.find(hostPath.native());
        if (found != cache.documents.end() && found->second.stamp == *stamp) {
            SetLastOsError(kErrorSuccess);  // as the read it stands for
            return found->second.document;
        }
    }
    auto document = Parse(hostPath);
    std::lock_guard lock(cache.mutex);
    if (cache.documents.size() >= kMaxDocuments) {
        cache.documents.clear();
    }
    cache.documents[hostPath.native()] = Kept{*stamp, document};
    return document;
}

void ForgetIniDocument(const fs::path& hostPath) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.documents.erase(hostPath.native());
}

}  // namespace platform
