// Device number and geometry queries by device path.
#include <gtest/gtest.h>

#include <cstring>

#include "link_fixture.h"
#include "tester_link/device_queries.h"

namespace oxbend_test {
namespace {

// Puts a scripted disk behind kBridgePath and asks for its number and geometry by path. A test
// first sets what the disk knows; anything not set makes the matching query fail. Devices are
// registered in a table shared by the process, so TearDown empties it for the next test.
class DeviceQueries : public ::testing::Test {
protected:
    void SetUp() override { platform::RegisterDevice(kBridgePath, m_Disk); }
    void TearDown() override { platform::UnregisterAllDevices(); }
    std::shared_ptr<ScriptedDevice> m_Disk = std::make_shared<ScriptedDevice>();
};

TEST_F(DeviceQueries, StorageDeviceNumberOfAnOpenDisk) {
    m_Disk->SetDeviceNumber(4);
    std::int32_t number = 0;
    EXPECT_TRUE(GetStorageDeviceNumber(kBridgePath, number));
    EXPECT_EQ(number, 4);
    EXPECT_EQ(m_Disk->Opens(), 1);
}

// Number goes back to 7 before each call, so -1 must have been written by that call. The failures
// are a disk without a number, a refused open and the path "NULL".
TEST_F(DeviceQueries, StorageDeviceNumberFailuresLeaveMinusOne) {
    std::int32_t number = 7;
    EXPECT_FALSE(GetStorageDeviceNumber(kBridgePath, number));  // the disk does not tell
    EXPECT_EQ(number, -1);
    number = 7;
    m_Disk->SetDeviceNumber(4);
    m_Disk->FailOpens(1, platform::kErrorAccessDenied);
    EXPECT_FALSE(GetStorageDeviceNumber(kBridgePath, number));
    EXPECT_EQ(number, -1);
    number = 7;
    EXPECT_FALSE(GetStorageDeviceNumber("NULL", number));
    EXPECT_EQ(number, -1);
}

// Reads the size through raw bytes, since code that uses the record by offset depends on the
// layout and not on the member name. The cylinder count is rounded down: 274877906944 / 8225280
// gives 33418.
TEST_F(DeviceQueries, GeometryCarriesTheDiskSizeAtOffsetTwentyFour) {
    const std::uint64_t size = 256ull * 1024 * 1024 * 1024;
    m_Disk->SetDiskSize(size);
    std::uint8_t raw[40];
    std::memset(raw, 0xCC, sizeof(raw));
    DiskGeometryEx geometry{};
    ASSERT_NE(GetDriveGeometryEx(kBridgePath, &geometry), 0);
    std::memcpy(raw, &geometry, sizeof(raw));
    std::uint64_t sizeAt24 = 0;
    std::memcpy(&sizeAt24, raw + 24, 8);
    EXPECT_EQ(sizeAt24, size);
    EXPECT_EQ(geometry.BytesPerSector, 512u);
    EXPECT_EQ(geometry.Cylinders, static_cast<std::int64_t>(size / (512 * 63 * 255)));
}

// Unlike the device number query, a failure here leaves the output as it was; 123 is the mark that
// shows it.
TEST_F(DeviceQueries, GeometryFailuresGiveZeroAndLeaveTheRecord) {
    DiskGeometryEx geometry{};
    geometry.DiskSize = 123;
    EXPECT_EQ(GetDriveGeometryEx(kBridgePath, &geometry), 0);  // no size known
    EXPECT_EQ(geometry.DiskSize, 123);
    m_Disk->SetDiskSize(1024);
    EXPECT_EQ(GetDriveGeometryEx("\\\\?\\usbstor#gone", &geometry), 0);
    EXPECT_EQ(geometry.DiskSize, 123);
    EXPECT_EQ(GetDriveGeometryEx(kBridgePath, nullptr), 0);
}

}  // namespace
}  // namespace oxbend_test
