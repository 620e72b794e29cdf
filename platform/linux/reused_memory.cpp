#include "platform/reused_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kHeapBytes = 128 * 1024;
// As many blocks as the documents of the record files a station rewrites at a time hold (each
// its bytes and its line index), and at most this many bytes: a bigger block goes back at once.
constexpr std::size_t kSpareBlocks = 8;
constexpr std::size_t kSpareBytes = 64 << 20;

struct Block {
    char* data = nullptr;
    std::size_t capacity = 0;
};

std::size_t PageRounded(std::size_t bytes) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

void Unmap(const Block& block) {
    if (block.data != nullptr) {
        ::munmap(block.data, block.capacity);
    }
}

class SpareBlocks {
public:
    // A block of at least `capacity` bytes: the smallest spare that holds it, else the largest
    // spare grown, else fresh memory. A quarter more room than asked is mapped, untouched until
    // used, so that a growing record file fits its block again on its next reads.
    Block Take(std::size_t capacity) {
        Block block = TakeSpare(capacity);
        if (block.capacity >= capacity) {
            return block;
        }
        const std::size_t roomy = PageRounded(capacity + capacity / 4);
        void* data = block.data == nullptr
                         ? ::mmap(nullptr, roomy, PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                         : ::mremap(block.data, block.capacity, roomy, MREMAP_MAYMOVE);
        if (data == MAP_FAILED) {
            Unmap(block);
            return {};
        }
        return {static_cast<char*>(data), roomy};
    }

    // Keeps the block for a later Take; the oldest spares beyond the few kept go back.
    void Give(Block block) {
        std::vector<Block> dropped;
        {
            std::lock_guard lock(m_Mutex);
            m_Spares.push_back(block);
            m_Bytes += block.capacity;
            while (m_Spares.size() > kSpareBlocks || m_Bytes > kSpareBytes) {
                m_Bytes -= m_Spares.front().capacity;
                dropped.push_back(m_Spares.front());
                m_Spares.erase(m_Spares.begin());
            }
        }
        for (const Block& spare : dropped) {
            Unmap(spare);
        }
    }

    SpareMemory Kept() {
        std::lock_guard lock(m_Mutex);
        return {m_Spares.size(), m_Bytes};
    }

private:
    Block TakeSpare(std::size_t capacity) {
        std::lock_guard lock(m_Mutex);
        auto chosen = m_Spares.end();
        for (auto spare = m_Spares.begin(); spare != m_Spares.end(); ++spare) {
            if (spare->capacity >= capacity &&
                (chosen == m_Spares.end() || spare->capacity < chosen->capacity)) {
                chosen = spare;
            }
        }
        if (chosen == m_Spares.end()) {
            chosen = std::max_element(
                m_Spares.begin(), m_Spares.end(),
                [](const Block& a, const Block& b) { return a.capacity < b.capacity; });
        }
        if (chosen == m_Spares.end()) {
            return {};
        }
        const Block block = *chosen;
        m_Spares.erase(chosen);
        m_Bytes -= block.capacity;
        return block;
    }

    std::mutex m_Mutex;
    std::vector<Block> m_Spares;  // oldest first
    std::size_t m_Bytes = 0;
};

// Never destroyed: a document in a static cache may give its memory back during the exit.
SpareBlocks& Spares() {
    static SpareBlocks* const spares = new SpareBlocks;
    return *spares;
}

}  // namespace

ReusedMemory::ReusedMemory(ReusedMemory&& other) noexcept
    : m_Data(std::exchange(other.m_Data, nullptr)),
      m_Capacity(std::exchange(other.m_Capacity, 0)),
      m_Mapped(std::exchange(other.m_Mapped, false)) {}

ReusedMemory& ReusedMemory::operator=(ReusedMemory&& other) noexcept {
    if (this != &other) {
        Release();
        m_Data = std::exchange(other.m_Data, nullptr);
        m_Capacity = std::exchange(other.m_Capacity, 0);
        m_Mapped = std::exchange(other.m_Mapped, false);
    }
    return *this;
}

void ReusedMemory::Release() {
    if (m_Mapped) {
        Spares().Give({m_Data, m_Capacity});
    } else {
        std::free(m_Data);
    }
    m_Data = nullptr;
    m_Capacity = 0;
    m_Mapped = false;
}

bool ReusedMemory::Reserve(std::size_t capacity, std::size_t kept) {
    if (capacity <= m_Capacity) {
        return true;
    }
    kept = std::min(kept, m_Capacity);
    if (!m_Mapped && capacity <= kHeapBytes) {
        void* data = std::realloc(m_Data, capacity);
        if (data == nullptr) {
            return false;
        }
        m_Data = static_cast<char*>(data);
        m_Capacity = capacity;
        return true;
    }
    if (m_Mapped) {
        const std::size_t grown = PageRounded(capacity);
        void* data = ::mremap(m_Data, m_Capacity, grown, MREMAP_MAYMOVE);
        if (data == MAP_FAILED) {
            return false;
        }
        m_Data = static_cast<char*>(data);
        m_Capacity = grown;
        return true;
    }
    const Block block = Spares().Take(capacity);
    if (block.data == nullptr) {
        return false;
    }
    if (kept > 0) {
        std::memcpy(block.data, m_Data, kept);
    }
    std::free(m_Data);
    m_Data = block.data;
    m_Capacity = block.capacity;
    m_Mapped = true;
    return true;
}

SpareMemory KeptSpareMemory() {
    return Spares().Kept();
}

}  // namespace platform
