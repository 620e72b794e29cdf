// The Linux SG_IO back end with the kernel request replaced: request layout, result and status
// translation, sense data, disk order, and path resolution.
#include "platform/linux/sg_io_device.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "support/station_folder_fixture.h"

namespace {

using platform::PassThroughRecord;
using namespace platform::sgio;

// What the stand-in kernel saw and what it answers.
struct FakeKernel {
    // A shallow copy of the header: its pointers still lead to the caller's buffers, so they can
    // be compared after the call but are not a copy of the data. The command bytes are copied
    // separately into cdb for that reason.
    sg_io_hdr_t seen{};
    std::uint8_t cdb[16]{};
    // An errno value. When it is not zero, the fake returns it and ignores the other answer
    // fields.
    int error = 0;
    unsigned char status = 0;
    unsigned short host = 0;
    unsigned short driver = 0;
    int resid = 0;
    std::vector<std::uint8_t> sense;
    std::vector<std::uint8_t> answer;
};
// The replaced call is a plain function pointer and cannot carry an object, so the fake finds its
// state here. It is set only while an SgIo test runs.
FakeKernel* gKernel = nullptr;

// Records the request first, so that even a failing call can be inspected, and then plays back the
// prepared answer. The descriptor is ignored. The command length must not exceed the 16 bytes of
// cdb.
int FakeSgIo(int, sg_io_hdr_t* request) {
    gKernel->seen = *request;
    std::memcpy(gKernel->cdb, request->cmdp, request->cmd_len);
    if (gKernel->error != 0) {
        // The errno value is the return value itself, and the status fields, sense and data stay
        // unwritten.
        return gKernel->error;
    }
    request->status = gKernel->status;
    request->host_status = gKernel->host;
    request->driver_status = gKernel->driver;
    request->resid = gKernel->resid;
    // Limited to the room the caller announced: 32 prepared bytes against a limit of 24 copy 24,
    // and sb_len_wr then reports 24.
    const std::size_t senseBytes = std::min<std::size_t>(gKernel->sense.size(), request->mx_sb_len);
    std::copy_n(gKernel->sense.begin(), senseBytes, request->sbp);
    request->sb_len_wr = static_cast<unsigned char>(senseBytes);
    if (request->dxfer_direction == SG_DXFER_FROM_DEV) {
        std::copy_n(gKernel->answer.begin(),
                    std::min<std::size_t>(gKernel->answer.size(), request->dxfer_len),
                    static_cast<std::uint8_t*>(request->dxferp));
    }
    return 0;
}

class SgIo : public ::testing::Test {
protected:
    void SetUp() override {
        // The state is set before the fake is installed, and TearDown undoes this in the reverse
        // order, so the fake is not reachable through the hook without its state.
        gKernel = &m_Kernel;
        m_Previous = SetSgIoCall(&FakeSgIo);
    }
    void TearDown() override {
        SetSgIoCall(m_Previous);
        gKernel = nullptr;
        // The table of tied nodes outlives a single test, so an entry left in it would change how
        // later tests resolve paths.
        platform::ClearHostDeviceNodes();
    }
    // Builds a zeroed record with a fixed 16-byte command and room for 24 sense bytes; tests vary
    // the direction, the length and the time-out in seconds.
    static PassThroughRecord Record(std::uint8_t dataIn, std::uint32_t length,
                                    std::uint32_t timeOut = 900) {
        PassThroughRecord record{};
        record.Length = 44;
        record.CdbLength = 16;
        record.SenseInfoLength = 24;
        record.DataIn = dataIn;
        record.DataTransferLength = length;
        record.TimeOutValue = timeOut;
        record.SenseInfoOffset = 48;
        const std::uint8_t cdb[] = {0x08, 0xF2, 0x71, 0x01, 0xEC, 0x00, 0x01, 0x00,
                                    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
        std::memcpy(record.Cdb, cdb, sizeof(cdb));
        return record;
    }

    FakeKernel m_Kernel;
    SgIoCall m_Previous = nullptr;
    // The descriptor -1 is enough, because the requests end in the fake, which does not look at
    // it.
    SgIoDevice m_Device{-1, "/dev/sdz"};
};

// Header fields must follow the record. A data-in record of length 0 is sent as a request without
// data, so the length overrides the direction. The time-out changes from seconds to milliseconds:
// 6 becomes 6000.
TEST_F(SgIo, RequestCarriesTheRecord) {
    struct Case {
        std::uint8_t dataIn;
        std::uint32_t length;
        int direction;
    };
    const Case cases[] = {{platform::kDataIn, 512, SG_DXFER_FROM_DEV},
                          {platform::kDataOut, 1024, SG_DXFER_TO_DEV},
                          {platform::kDataNone, 0, SG_DXFER_NONE},
                          {platform::kDataIn, 0, SG_DXFER_NONE}};
    std::uint8_t data[1024] = {};
    for (const Case& c : cases) {
        auto record = Record(c.dataIn, c.length, 6);
        EXPECT_EQ(m_Device.PassThrough(record, c.length != 0 ? data : nullptr), 0u);
        EXPECT_EQ(m_Kernel.seen.interface_id, 'S');
        EXPECT_EQ(m_Kernel.seen.dxfer_direction, c.direction);
        EXPECT_EQ(m_Kernel.seen.dxfer_len, c.length);
        EXPECT_EQ(m_Kernel.seen.dxferp, c.length != 0 ? static_cast<void*>(data) : nullptr);
        EXPECT_EQ(m_Kernel.seen.cmd_len, 16);
        EXPECT_EQ(std::memcmp(m_Kernel.cdb, record.Cdb, 16), 0);
        EXPECT_EQ(m_Kernel.seen.timeout, 6000u);
        EXPECT_EQ(m_Kernel.seen.mx_sb_len, 24);
    }
}

TEST_F(SgIo, VeryLongTimeOutSaturates) {
    auto record = Record(platform::kDataNone, 0, 0xFFFFFFFFu);
    m_Device.PassThrough(record, nullptr);
    // Multiplying by 1000 in 32 bits would wrap to 0xFFFFFC18, so the result has to be held at the
    // maximum instead.
    EXPECT_EQ(m_Kernel.seen.timeout, 0xFFFFFFFFu);
}

TEST_F(SgIo, CheckConditionKeepsStatusAndSenseWithNoOsError) {
    m_Kernel.status = 0x02;
    m_Kernel.driver = 0x08;  // sense data present
    m_Kernel.sense = {0x70, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x0A, 0, 0, 0, 0, 0x24, 0x00};
    auto record = Record(platform::kDataNone, 0);
    // A command the device refuses was still delivered, so the return value is 0 and the refusal
    // shows only in ScsiStatus and the sense bytes. Driver status 0x08 must not count as a failure
    // either.
    EXPECT_EQ(m_Device.PassThrough(record, nullptr), 0u);
    EXPECT_EQ(record.ScsiStatus, 2);
    // The length is both input and output: 24 bytes of room go in and the 14 bytes written come
    // out.
    EXPECT_EQ(record.SenseInfoLength, m_Kernel.sense.size());
    EXPECT_EQ(std::memcmp(record.Sense, m_Kernel.sense.data(), m_Kernel.sense.size()), 0);
}

TEST_F(SgIo, SenseNeverExceedsTheRequestedLength) {
    m_Kernel.status = 0x02;
    m_Kernel.sense.assign(32, 0xEE);
    auto record = Record(platform::kDataNone, 0);
    m_Device.PassThrough(record, nullptr);
    EXPECT_EQ(record.SenseInfoLength, 24);
    EXPECT_EQ(record.Sense[23], 0xEE);
    // The byte just past the limit keeps the zero from the record's initialisation, which shows
    // that nothing was written beyond 24.
    EXPECT_EQ(record.Sense[24], 0x00);
}

TEST_F(SgIo, DataInArrivesAndShortTransfersShrinkTheLength) {
    m_Kernel.answer = {1, 2, 3, 4};
    // The residual counts bytes that were not moved: 16 requested less 12 gives the 4 expected in
    // DataTransferLength.
    m_Kernel.resid = 12;
    std::uint8_t data[16] = {};
    auto record = Record(platform::kDataIn, sizeof(data));
    EXPECT_EQ(m_Device.PassThrough(record, data), 0u);
    EXPECT_EQ(data[3], 4);
    EXPECT_EQ(record.DataTransferLength, 4u);
}

// Failures reach the caller from three places: the errno of the call, the host status and the
// driver status. Causes of the same kind share one error whichever place reports them, so a
// time-out is kErrorSemTimeout from all three. EIO and ENOMEM differ: the first is a general
// failure, the second an I/O device error.
TEST_F(SgIo, OutcomesBecomeWindowsErrors) {
    struct Case {
        const char* what;
        int error;
        unsigned short host;
        unsigned short driver;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"good", 0, 0x00, 0x00, platform::kErrorSuccess},
        {"host time-out", 0, 0x03, 0x00, platform::kErrorSemTimeout},
        {"driver time-out", 0, 0x00, 0x06, platform::kErrorSemTimeout},
        {"errno ETIMEDOUT", ETIMEDOUT, 0, 0, platform::kErrorSemTimeout},
        {"no connect", 0, 0x01, 0x00, platform::kErrorDeviceNotConnected},
        {"bad target", 0, 0x04, 0x00, platform::kErrorDeviceNotConnected},
        {"errno ENODEV", ENODEV, 0, 0, platform::kErrorDeviceNotConnected},
        {"errno ENXIO", ENXIO, 0, 0, platform::kErrorDeviceNotConnected},
        {"host reset", 0, 0x08, 0x00, platform::kErrorGenFailure},
        {"host error", 0, 0x07, 0x00, platform::kErrorGenFailure},
        {"driver error", 0, 0x00, 0x04, platform::kErrorGenFailure},
        {"errno EIO", EIO, 0, 0, platform::kErrorGenFailure},
        {"errno EACCES", EACCES, 0, 0, platform::kErrorAccessDenied},
        {"errno EINVAL", EINVAL, 0, 0, platform::kErrorInvalidParameter},
        {"errno ENOMEM", ENOMEM, 0, 0, platform::kErrorIoDevice},
    };
    for (const Case& c : cases) {
        // All three are assigned in each round, since the fake's state lasts for the whole test
        // and an earlier failure would otherwise carry over.
        m_Kernel.error = c.error;
        m_Kernel.host = c.host;
        m_Kernel.driver = c.driver;
        auto record = Record(platform::kDataNone, 0);
        EXPECT_EQ(m_Device.PassThrough(record, nullptr), c.expected) << c.what;
    }
}

// Plain text order would put sdaa between sda and sdb. Comparing the length first keeps it after
// sdz. Partitions such as sda1 and the loop, nvme and sr entries are left out, and a missing
// folder gives an empty list.
TEST(SgIoPaths, DisksAreOrderedShortestNameFirst) {
    oxbend_test::StationFolder sys(false);
    for (const char* name : {"sdb", "sdaa", "loop0", "sda", "nvme0n1", "sdz", "sda1", "sr0"}) {
        std::filesystem::create_directory(sys.Path() / name);
    }
    EXPECT_EQ(ListHostDisks(sys.Path().string()),
              (std::vector<std::string>{"sda", "sdb", "sdz", "sdaa"}));
    EXPECT_TRUE(ListHostDisks((sys.Path() / "missing").string()).empty());
}

// The drive number is an index into the ordered disk list, so with three disks 0 is sda, 2 is sdc
// and 3 resolves to nothing. The number must be complete and unsigned: a missing number, a
// trailing x or a minus sign gives an empty node.
TEST(SgIoPaths, PhysicalDriveNumbersAndTiedPathsResolve) {
    oxbend_test::StationFolder sys(false);
    for (const char* name : {"sda", "sdb", "sdc"}) {
        std::filesystem::create_directory(sys.Path() / name);
    }
    const std::string root = sys.Path().string();
    struct Case {
        const char* path;
        const char* node;
    };
    const Case cases[] = {
        {"\\\\.\\PhysicalDrive0", "/dev/sda"},
        {"\\\\.\\physicaldrive2", "/dev/sdc"},
        {"\\\\.\\PhysicalDrive3", ""},
        {"\\\\.\\PhysicalDrive", ""},
        {"\\\\.\\PhysicalDrive1x", ""},
        {"\\\\.\\PhysicalDrive-1", ""},
        {"\\\\?\\usbstor#disk#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}", ""},
        {"NULL", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveHostNode(c.path, root, "/dev"), c.node) << c.path;
    }
    const char* bridge = "\\\\?\\usbstor#disk#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
    // The same path resolved to nothing in the table above; tying it to a node is what makes it
    // resolve.
    platform::SetHostDeviceNode(bridge, "/dev/sdb");
    EXPECT_EQ(ResolveHostNode(bridge, root, "/dev"), "/dev/sdb");
    // These tests have no fixture to clear the table for them.
    platform::ClearHostDeviceNodes();
}

TEST_F(SgIo, OpenDeviceReachesAHostNodeThroughTheTable) {
    // A plain file stands in for the disk node; the request itself goes to the fake kernel.
    oxbend_test::StationFolder folder(false);
    const std::string node = (folder.Path() / "sdq").string();
    std::ofstream(node) << "x";
    const char* bridge = "\\\\?\\usbstor#disk&ven_t#2#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
    platform::SetHostDeviceNode(bridge, node);

    const platform::DeviceHandle handle = platform::OpenDevice(bridge);
    ASSERT_NE(handle, platform::kInvalidDeviceHandle);
    m_Kernel.status = 0x02;
    auto record = Record(platform::kDataNone, 0);
    // Success here means the request was carried out; the device's own status 2 is read from the
    // record.
    EXPECT_TRUE(platform::DevicePassThroughDirect(handle, record, nullptr));
    EXPECT_EQ(record.ScsiStatus, 2);
    // The status set above is still in place, but the errno is returned before it is used, so the
    // call fails and the cause is fetched through GetLastOsError.
    m_Kernel.error = ENODEV;
    EXPECT_FALSE(platform::DevicePassThroughDirect(handle, record, nullptr));
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorDeviceNotConnected);
    std::uint64_t size = 0;
    EXPECT_FALSE(platform::DeviceGetDiskSize(handle, size));  // a plain file is no disk
    platform::CloseDevice(handle);

    // Tying the same path again replaces the earlier node. Resolving works, but opening a file
    // that does not exist fails.
    platform::SetHostDeviceNode(bridge, node + ".gone");
    EXPECT_EQ(platform::OpenDevice(bridge), platform::kInvalidDeviceHandle);
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorFileNotFound);
}

}  // namespace
