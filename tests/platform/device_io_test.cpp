// The device I/O stand-in: registry, handles, request checks, last OS error, host node table.
#include "platform/device_io.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/scripted_device_fake.h"

namespace {

using oxbend_test::ScriptedDevice;

// Each test gets its own scripted device registered under one path. The registry and the host node
// table are reached through free functions and outlast the fixture, so TearDown empties both to
// keep entries from reaching the next test.
class DeviceIo : public ::testing::Test {
protected:
    void SetUp() override { platform::RegisterDevice("\\\\.\\PhysicalDrive3", m_Device); }
    void TearDown() override {
        platform::UnregisterAllDevices();
        platform::ClearHostDeviceNodes();
    }
    std::shared_ptr<ScriptedDevice> m_Device = std::make_shared<ScriptedDevice>();
};

// Builds a request that passes the checks made before sending, so that a test can spoil exactly
// one field. CdbLength 16 is accepted while 17 is refused in the malformed-request test. Fields
// not set here are zero through the empty braces.
platform::PassThroughRecord Record(std::uint8_t dataIn, std::uint32_t length) {
    platform::PassThroughRecord record{};
    record.Length = 44;
    record.CdbLength = 16;
    record.SenseInfoLength = 24;
    record.DataIn = dataIn;
    record.DataTransferLength = length;
    record.SenseInfoOffset = 48;
    return record;
}

TEST_F(DeviceIo, PathsMatchWithoutRegardToLetterCase) {
    // The spelling differs from the registered path only in letter case, and the open count below
    // shows that it reached the same device.
    const platform::DeviceHandle handle = platform::OpenDevice("\\\\.\\PHYSICALdrive3");
    ASSERT_NE(handle, platform::kInvalidDeviceHandle);
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorSuccess);
    EXPECT_EQ(m_Device->Opens(), 1);
    platform::CloseDevice(handle);
}

TEST_F(DeviceIo, UnknownPathDoesNotOpen) {
    EXPECT_EQ(platform::OpenDevice("\\\\.\\PhysicalDrive77"), platform::kInvalidDeviceHandle);
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorFileNotFound);
    // This is the four-letter text NULL, not a null pointer: it is looked up like another
    // unregistered path and gives the same error.
    EXPECT_EQ(platform::OpenDevice("NULL"), platform::kInvalidDeviceHandle);
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorFileNotFound);
}

TEST_F(DeviceIo, DeviceRefusingToOpenGivesItsError) {
    // Only the next open fails, so the second OpenDevice below, with the same path, succeeds
    // without registering the device again.
    m_Device->FailOpens(1, platform::kErrorAccessDenied);
    EXPECT_EQ(platform::OpenDevice("\\\\.\\PhysicalDrive3"), platform::kInvalidDeviceHandle);
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorAccessDenied);
    const platform::DeviceHandle handle = platform::OpenDevice("\\\\.\\PhysicalDrive3");
    EXPECT_NE(handle, platform::kInvalidDeviceHandle);
    platform::CloseDevice(handle);
}

TEST_F(DeviceIo, PassThroughReportsTheDeviceOutcome) {
    const platform::DeviceHandle handle = platform::OpenDevice("\\\\.\\PhysicalDrive3");
    // Replies are used in the order queued. The first one completes with SCSI status 2, the second
    // fails at the operating system level.
    m_Device->QueueReply({.scsiStatus = 2});
    m_Device->QueueReply({.osError = platform::kErrorSemTimeout});
    std::uint8_t data[512];

    auto record = Record(platform::kDataIn, 512);
    // The call returns true because the request was carried out. Status 2 is the device's own
    // verdict on the command and comes back in the record, so a caller must check both.
    EXPECT_TRUE(platform::DevicePassThroughDirect(handle, record, data));
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorSuccess);
    EXPECT_EQ(record.ScsiStatus, 2);

    // The record is built anew because the previous call wrote its status into it.
    record = Record(platform::kDataIn, 512);
    EXPECT_FALSE(platform::DevicePassThroughDirect(handle, record, data));
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorSemTimeout);
    platform::CloseDevice(handle);
}

TEST_F(DeviceIo, MalformedRequestsNeverReachTheDevice) {
    const platform::DeviceHandle handle = platform::OpenDevice("\\\\.\\PhysicalDrive3");
    // This one is wrong only because it wants 512 bytes while the loop passes a null buffer. The
    // other three ask for zero bytes, so the null buffer is no fault in them and the one changed
    // field must cause the refusal.
    auto noBuffer = Record(platform::kDataIn, 512);
    auto badLength = Record(platform::kDataNone, 0);
    badLength.Length = 40;
    auto longCdb = Record(platform::kDataNone, 0);
    longCdb.CdbLength = 17;
    auto badDirection = Record(3, 0);
    for (auto* record : {&noBuffer, &badLength, &longCdb, &badDirection}) {
        EXPECT_FALSE(platform::DevicePassThroughDirect(handle, *record, nullptr));
        EXPECT_EQ(platform::GetLastOsError(), platform::kErrorInvalidParameter);
    }
    // An empty request list proves that the refusals come from the checks before the device, not
    // from a device reply.
    EXPECT_TRUE(m_Device->Requests().empty());
    platform::CloseDevice(handle);
}

TEST_F(DeviceIo, ClosedOrUnknownHandleIsInvalid) {
    const platform::DeviceHandle handle = platform::OpenDevice("\\\\.\\PhysicalDrive3");
    platform::CloseDevice(handle);
    auto record = Record(platform::kDataNone, 0);
    EXPECT_FALSE(platform::DevicePassThroughDirect(handle, record, nullptr));
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorInvalidHandle);
    EXPECT_FALSE(platform::DeviceDismountVolume(handle));
    // Closing the same handle a second time is tolerated and reported through the last error.
    platform::CloseDevice(handle);
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorInvalidHandle);
    std::uint32_t number = 0;
    EXPECT_FALSE(platform::DeviceGetNumber(platform::kInvalidDeviceHandle, number));
}

TEST_F(DeviceIo, OpenHandleKeepsItsDeviceAfterUnregistering) {
    const platform::DeviceHandle handle = platform::OpenDevice("\\\\.\\PhysicalDrive3");
    // Unregistering takes away the path, not the open handle: the request below still arrives at
    // the device, while a new open of the path fails at the end.
    platform::UnregisterDevice("\\\\.\\PhysicalDrive3");
    auto record = Record(platform::kDataNone, 0);
    EXPECT_TRUE(platform::DevicePassThroughDirect(handle, record, nullptr));
    EXPECT_EQ(m_Device->Requests().size(), 1u);
    platform::CloseDevice(handle);
    EXPECT_EQ(platform::OpenDevice("\\\\.\\PhysicalDrive3"), platform::kInvalidDeviceHandle);
}

TEST_F(DeviceIo, RegisteringAgainReplacesTheDevice) {
    auto replacement = std::make_shared<ScriptedDevice>();
    // The lower-case spelling names the same entry, so the open below goes to the replacement and
    // the first device counts none.
    platform::RegisterDevice("\\\\.\\physicaldrive3", replacement);
    const platform::DeviceHandle handle = platform::OpenDevice("\\\\.\\PhysicalDrive3");
    platform::CloseDevice(handle);
    EXPECT_EQ(replacement->Opens(), 1);
    EXPECT_EQ(m_Device->Opens(), 0);
}

TEST_F(DeviceIo, NumberSizeAndDismountGoToTheDevice) {
    // Query-only access is enough for the number, the size and the dismount in this test.
    const platform::DeviceHandle handle =
        platform::OpenDevice("\\\\.\\PhysicalDrive3", platform::DeviceAccess::kQueryOnly);
    std::uint32_t number = 0;
    std::uint64_t size = 0;
    // Until the script sets a number or a size, the device answers these queries with a failure.
    EXPECT_FALSE(platform::DeviceGetNumber(handle, number));
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorInvalidFunction);
    EXPECT_FALSE(platform::DeviceGetDiskSize(handle, size));
    m_Device->SetDeviceNumber(3);
    // 2^40 does not fit in 32 bits, so a size cut short on its way would come back as 0.
    m_Device->SetDiskSize(1ull << 40);
    EXPECT_TRUE(platform::DeviceGetNumber(handle, number));
    EXPECT_EQ(number, 3u);
    EXPECT_TRUE(platform::DeviceGetDiskSize(handle, size));
    EXPECT_EQ(size, 1ull << 40);
    EXPECT_TRUE(platform::DeviceDismountVolume(handle));
    EXPECT_EQ(m_Device->Dismounts(), 1);
    platform::CloseDevice(handle);
}

TEST(LastOsError, IsKeptPerThread) {
    platform::SetLastOsError(31);
    // Starts at a value other than the expected 0, so the check below fails if the thread never
    // stored what it read.
    std::uint32_t seenByOther = 99;
    std::thread other([&] {
        seenByOther = platform::GetLastOsError();
        platform::SetLastOsError(121);
    });
    other.join();
    EXPECT_EQ(seenByOther, 0u);
    // The other thread stored 121 in its own slot, so this thread still finds its 31.
    EXPECT_EQ(platform::GetLastOsError(), 31u);
}

TEST_F(DeviceIo, HostNodeTableIgnoresLetterCase) {
    const char* path = "\\\\?\\USBSTOR#Disk&Ven_X#1#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
    // A path without an entry gives an empty string, not an error value.
    EXPECT_EQ(platform::HostDeviceNodeOf(path), "");
    platform::SetHostDeviceNode(path, "/dev/sdb");
    EXPECT_EQ(platform::HostDeviceNodeOf(
                  "\\\\?\\usbstor#disk&ven_x#1#{53F56307-B6BF-11D0-94F2-00A0C91EFB8B}"),
              "/dev/sdb");
    // Setting a path again overwrites its entry, so one removal below is enough to leave nothing
    // behind.
    platform::SetHostDeviceNode(path, "/dev/sdc");
    EXPECT_EQ(platform::HostDeviceNodeOf(path), "/dev/sdc");
    platform::RemoveHostDeviceNode(path);
    EXPECT_EQ(platform::HostDeviceNodeOf(path), "");
}

}  // namespace
