// The simulated drive's sparse store: what was written reads back, and every byte no write
// touched reads as zero, whether the write covered its page whole, in part, or across pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/controller/sparse_store.h"

namespace sparse_store_test {

using sim::SparseStore;
constexpr std::uint64_t kPage = SparseStore::kPageBytes;

std::vector<std::uint8_t> StoreBytes(std::size_t length, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + 1);
    }
    return bytes;
}

TEST(SparseStore, WrittenBytesReadBackAndTheRestReadsZero) {
    struct Case {
        const char* name;
        std::uint64_t offset;
        std::size_t length;
    };
    const Case cases[] = {
        {"one whole page", 2 * kPage, kPage},
        {"part of a page", 3 * kPage + 100, 512},
        {"the end of one page and the start of the next", 5 * kPage - 300, 600},
        {"a page's tail, two whole pages and a head", 8 * kPage + 4096, 2 * kPage + 8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SparseStore store;
        // Fresh pages come from the allocator, which may hand back one a previous store freed:
        // fill and release a store first, so a page that is not cleared would show its bytes.
        {
            SparseStore dirty;
            const auto noise = StoreBytes(16 * kPage, 0xA5);
            dirty.Write(0, noise.data(), noise.size());
        }
        const auto data = StoreBytes(c.length, static_cast<std::uint8_t>(c.offset));
        store.Write(c.offset, data.data(), data.size());

        const std::uint64_t first = c.offset / kPage * kPage;
        const std::uint64_t end = (c.offset + c.length + kPage - 1) / kPage * kPage;
        std::vector<std::uint8_t> read(end - first + 2 * kPage, 0xEE);
        store.Read(first - kPage, read.data(), read.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            const std::uint64_t at = first - kPage + i;
            const bool written = at >= c.offset && at < c.offset + c.length;
            const std::uint8_t expected = written ? data[at - c.offset] : 0;
            ASSERT_EQ(read[i], expected) << "at byte " << at;
        }
        EXPECT_EQ(store.PageCount(), (end - first) / kPage);
    }
}

TEST(SparseStore, RewritingPartOfAWholePageKeepsTheRest) {
    SparseStore store;
    const auto whole = StoreBytes(kPage, 3);
    store.Write(kPage, whole.data(), whole.size());
    const auto part = StoreBytes(100, 200);
    store.Write(kPage + 1000, part.data(), part.size());
    std::vector<std::uint8_t> read(kPage);
    store.Read(kPage, read.data(), read.size());
    auto expected = whole;
    std::copy(part.begin(), part.end(), expected.begin() + 1000);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(store.PageCount(), 1u);
}

}  // namespace sparse_store_test
