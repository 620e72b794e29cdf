// gRootDevice access: path copies, refills, and a refill racing with slots that open paths.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "link_fixture.h"

namespace oxbend_test {
namespace {

// Checks that readers of the shared gRootDevice record get whole, bounded path strings while other
// code refills it. Tests change the record through RefillRootDevice, directly or by way of
// SetMapPath, and read it back with CopyDevicePath or CopyRootDevice. The record outlives a test,
// so TearDown zeroes it to keep entries from reaching the next one.
class RootDeviceTest : public ::testing::Test {
protected:
    void TearDown() override { ClearRootDevice(); }
};

TEST_F(RootDeviceTest, CopyDevicePathReadsTheEntryOrNothing) {
    SetMapPath(0, "NULL");
    SetMapPath(3, kBridgePath);
    EXPECT_EQ(CopyDevicePath(0), "NULL");
    EXPECT_EQ(CopyDevicePath(3), kBridgePath);
    EXPECT_EQ(CopyDevicePath(1), "");
    EXPECT_EQ(CopyDevicePath(128), "");
    EXPECT_EQ(CopyDevicePath(0xFFFFFFFFu), "");
}

TEST_F(RootDeviceTest, PathFillingTheWholeFieldStopsAtTheFieldEnd) {
    RefillRootDevice([](ROOT_Device& record) {
        std::memset(record.Map[0].DevicePath, 'x', sizeof(record.Map[0].DevicePath));
        std::memset(record.Map[1].PortKey, 'y', sizeof(record.Map[1].PortKey));
    });
    // The fill leaves no terminator in the field, so the copy has to stop at the field size of 260
    // rather than search for a zero byte.
    EXPECT_EQ(CopyDevicePath(0), std::string(260, 'x'));
}

TEST_F(RootDeviceTest, RefillStartsFromTheCurrentRecord) {
    RefillRootDevice([](ROOT_Device& record) { record.LogEnabled = 1; });
    bool sawLogEnabled = false;
    RefillRootDevice([&](ROOT_Device& record) { sawLogEnabled = record.LogEnabled == 1; });
    EXPECT_TRUE(sawLogEnabled);
    EXPECT_EQ(CopyRootDevice()->LogEnabled, 1);
}

TEST_F(RootDeviceTest, ConcurrentRefillNeverTearsAPathBeingRead) {
    // Two full-length paths that differ in every byte: a torn read would mix them.
    const std::string a(259, 'a');
    const std::string b(259, 'b');
    std::atomic<bool> stop{false};
    std::thread refiller([&] {
        for (int i = 0; !stop; ++i) {
            SetMapPath(0, (i % 2 == 0) ? a : b);
        }
    });
    int torn = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string path = CopyDevicePath(0);
        // An empty path is valid here: the reader may run before the refiller has stored its first
        // path.
        if (!path.empty() && path != a && path != b) {
            ++torn;
        }
    }
    // The refiller loops until this flag is set, so joining first would never return.
    stop = true;
    refiller.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace oxbend_test
