/*
 * Splits each transfer at 64 KB page boundaries and copies it piece by piece between the caller's
 * buffer and a map keyed by page number. Reading leaves the map as it is, so scanning untouched
 * ranges costs no memory; only writing allocates. There is no lock here, so callers must keep a
 * write from overlapping other calls.
 */
#include "sim/controller/sparse_store.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace sim {

void SparseStore::Read(std::uint64_t offset, void* destination, std::size_t length) const {
    auto* out = static_cast<std::uint8_t*>(destination);
    while (length > 0) {
        const std::uint64_t page = offset / kPageBytes;
        const std::size_t within = static_cast<std::size_t>(offset % kPageBytes);
        // At offset 65530 with length 10, the first piece is the last 6 bytes of page 0 and the
        // second the first 4 bytes of page 1.
        const std::size_t piece = std::min(length, kPageBytes - within);
        const auto found = m_Pages.find(page);
        if (found == m_Pages.end()) {
            std::memset(out, 0, piece);
        } else {
            std::memcpy(out, found->second.get() + within, piece);
        }
        out += piece;
        offset += piece;
        length -= piece;
    }
}

void SparseStore::Write(std::uint64_t offset, const void* source, std::size_t length) {
    const auto* in = static_cast<const std::uint8_t*>(source);
    while (length > 0) {
        const std::uint64_t page = offset / kPageBytes;
        const std::size_t within = static_cast<std::size_t>(offset % kPageBytes);
        const std::size_t piece = std::min(length, kPageBytes - within);
        // The lookup inserts a null pointer for a page not yet held, which marks the first write.
        auto& slot = m_Pages[page];
        if (!slot) {
            // A new page is zero where the write leaves it alone; one the write covers whole
            // would only have its zeros overwritten (a drive's fill writes gigabytes so).
            slot = piece == kPageBytes ? std::make_unique_for_overwrite<std::uint8_t[]>(kPageBytes)
                                       : std::make_unique<std::uint8_t[]>(kPageBytes);
        }
        std::memcpy(slot.get() + within, in, piece);
        in += piece;
        offset += piece;
        length -= piece;
    }
}

}  // namespace sim
