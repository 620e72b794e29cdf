// Memory for a buffer that may be big and is made again and again: a file's bytes, its line
// index. Up to 128 KB it is the heap's, where a small buffer comes back from the thread's arena at
// no cost. Bigger, it is memory of its own, so that it goes back to the system rather than stay
// in a worker thread's arena. A few such blocks are kept once free, for the next big buffers:
// those then fault in no fresh pages, which cost more than the bytes they would hold.
#pragma once

#include <cstddef>

namespace platform {

class ReusedMemory {
public:
    ReusedMemory() = default;
    ~ReusedMemory() { Release(); }
    ReusedMemory(ReusedMemory&& other) noexcept;
    ReusedMemory& operator=(ReusedMemory&& other) noexcept;
    ReusedMemory(const ReusedMemory&) = delete;
    ReusedMemory& operator=(const ReusedMemory&) = delete;

    char* Data() const { return m_Data; }
    std::size_t Capacity() const { return m_Capacity; }
    // Makes room for at least `capacity` bytes, keeping the first `kept` bytes held. False when
    // there is no memory; what was held stays.
    bool Reserve(std::size_t capacity, std::size_t kept);
    // Gives the memory back (to the blocks kept for reuse, when big).
    void Release();

private:
    char* m_Data = nullptr;
    std::size_t m_Capacity = 0;
    bool m_Mapped = false;  // memory of its own, else the heap's
};

// The free blocks kept for reuse.
struct SpareMemory {
    std::size_t blocks = 0;
    std::size_t bytes = 0;
};
SpareMemory KeptSpareMemory();

}  // namespace platform
