// A byte-addressed store that only keeps the 64 KB pages that were written: the drive's user
// data, SRAM and program RAM of the simulated controller. Unwritten bytes read as zero. A page is
// allocated on its first write and reused afterwards, so repeated transfers allocate nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace sim {

class SparseStore {
public:
    static constexpr std::size_t kPageBytes = 65536;

    void Read(std::uint64_t offset, void* destination, std::size_t length) const;
    void Write(std::uint64_t offset, const void* source, std::size_t length);
    void Clear() { m_Pages.clear(); }
    std::size_t PageCount() const { return m_Pages.size(); }

private:
    std::unordered_map<std::uint64_t, std::unique_ptr<std::uint8_t[]>> m_Pages;
};

}  // namespace sim
