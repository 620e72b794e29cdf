// A file's bytes in memory, read again and again as the record writes do: no fresh pages for a
// small file, the same memory again for a big one, and only a few big blocks kept once free.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/reused_memory.h"
#include "support/station_folder_fixture.h"

namespace {

using FileBytesTest = oxbend_test::StationFolderTest;

// Minor page faults of the calling thread so far: each fresh page of memory touched is one.
long ThreadFaults() {
    struct rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

std::string Lines(std::size_t bytes) {
    std::string text;
    for (int n = 0; text.size() < bytes; ++n) {
        text += "[2030/03/01_00:00:" + std::to_string(n) + "]=0,Tester_01,,Pass\r\n";
    }
    return text;
}

// Under AddressSanitizer and ThreadSanitizer freed heap memory is held back and new memory given
// out.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kQuarantinedHeap = true;
#elif defined(__has_feature)
constexpr bool kQuarantinedHeap = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kQuarantinedHeap = false;
#endif

struct ReadCase {
    const char* name;
    std::size_t bytes;
    int reads;
    bool heap;  // the file is small enough for the heap
};

TEST_F(FileBytesTest, ReadingAFileAgainFaultsInNoFreshMemory) {
    const ReadCase cases[] = {
        {"settings file", 2000, 200, true},
        {"record file", 2 << 20, 10, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.heap && kQuarantinedHeap) {
            continue;
        }
        const std::string text = Lines(c.bytes);
        WriteFile("record.ini", text);
        {
            platform::FileBytes first;
            ASSERT_TRUE(first.Read(Root() / "record.ini"));  // the memory made once
        }
        const long pagesOfOneRead = static_cast<long>(text.size() / 4096 + 1);
        const long before = ThreadFaults();
        for (int n = 0; n < c.reads; ++n) {
            platform::FileBytes again;
            ASSERT_TRUE(again.Read(Root() / "record.ini"));
            ASSERT_EQ(again.View(), text);
        }
        // Fresh memory for each read would fault at least once per read and page; a few faults
        // are left for the test's own strings.
        EXPECT_LT(ThreadFaults() - before, std::max<long>(pagesOfOneRead / 2, 20));
    }
}

TEST_F(FileBytesTest, OnlyAFewBigBlocksAreKeptOnceFree) {
    const std::string text = Lines(1 << 20);
    WriteFile("record.ini", text);
    {
        std::vector<platform::FileBytes> held(20);
        for (platform::FileBytes& bytes : held) {
            ASSERT_TRUE(bytes.Read(Root() / "record.ini"));
            ASSERT_EQ(bytes.View(), text);
        }
    }
    // Twenty blocks went free; the rest went back to the system.
    const platform::SpareMemory kept = platform::KeptSpareMemory();
    EXPECT_EQ(kept.blocks, 8u);
    EXPECT_GE(kept.bytes, 8 * text.size());
    EXPECT_LE(kept.bytes, std::size_t{64} << 20);
}

TEST_F(FileBytesTest, FilesOfEverySizeAreReadWhole) {
    // The heap, a fresh block, a kept block grown, a kept block bigger than the file.
    for (const std::size_t size : {100, 300000, 6 << 20, 200000}) {
        SCOPED_TRACE(size);
        const std::string text = Lines(size);
        WriteFile("sized.ini", text);
        platform::FileBytes read;
        ASSERT_TRUE(read.Read(Root() / "sized.ini"));
        EXPECT_EQ(read.View(), text);
        platform::FileBytes copy;
        copy.Assign(text);
        EXPECT_EQ(copy.View(), text);
    }
    platform::FileBytes missing;
    EXPECT_FALSE(missing.Read(Root() / "missing.ini"));
    EXPECT_TRUE(missing.View().empty());
}

}  // namespace
