/*
 * Matches names against wildcard patterns and keeps one counted mutex per file being locked. A
 * lock's path is reduced to a key, which finds the file's entry in a process-wide map; the last
 * user to leave erases it. The registry mutex guards the map and the counts, while the wait for a
 * file's own mutex happens outside it.
 */
#include "platform/file_system.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/name_case.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

bool MatchFrom(std::string_view name, std::string_view pattern) {
    // Greedy match with one back-track point per "*", linear in practice.
    std::size_t n = 0, p = 0;
    // The last star seen and the name position its run ends at. For "aab" and "*ab" the first try
    // fails at the second "a"; the run then grows to "a" and "ab" matches.
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // Tested before the literal comparison, so that a "*" in the name cannot use up a pattern
        // star as an ordinary character.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || FoldUpper(pattern[p]) == FoldUpper(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

struct LockRegistry {
    struct Entry {
        std::mutex mutex;
        int users = 0;
    };
    std::mutex mutex;
    std::map<std::string, Entry> entries;
};

LockRegistry& Locks() {
    static LockRegistry registry;
    return registry;
}

std::string LockKey(const fs::path& hostPath) {
    std::error_code ec;
    fs::path full = fs::absolute(hostPath, ec);
    if (!ec) {
        // Through symbolic links: a file written by a link's name and by its own takes one lock.
        fs::path resolved = fs::weakly_canonical(full, ec);
        full = ec ? full : resolved;
        ec.clear();
    }
    // When no absolute path could be had, the path as given still yields a key.
    std::string key = (full.empty() ? hostPath : full).lexically_normal().string();
    std::transform(key.begin(), key.end(), key.begin(), FoldUpper);
    return key;
}

}  // namespace

// The mutex is not recursive: a thread that holds a file's lock must not take it again under any
// spelling.
HostFileLock::HostFileLock(const fs::path& hostPath) : m_Key(LockKey(hostPath)) {
    LockRegistry& registry = Locks();
    std::mutex* fileMutex = nullptr;
    {
        std::lock_guard lock(registry.mutex);
        LockRegistry::Entry& entry = registry.entries[m_Key];
        // Counted before the registry is released, so the entry outlives the wait below. Map nodes
        // do not move, so the pointer stays valid while other entries come and go.
        ++entry.users;
        fileMutex = &entry.mutex;
    }
    fileMutex->lock();
}

HostFileLock::~HostFileLock() {
    LockRegistry& registry = Locks();
    std::lock_guard lock(registry.mutex);
    auto it = registry.entries.find(m_Key);
    // Unlocked before the erase, because destroying a locked mutex is undefined.
    it->second.mutex.unlock();
    if (--it->second.users == 0) {
        registry.entries.erase(it);
    }
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
    if (MatchFrom(name, pattern)) {
        return true;
    }
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
           MatchFrom(name, pattern.substr(0, pattern.size() - 2));
}

}  // namespace platform
