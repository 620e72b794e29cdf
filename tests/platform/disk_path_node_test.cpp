// The host back end reaches a USB disk named by its device-interface path (as Hubwalk lists it)
// through the USB topology stand-in, with no table filled by anyone.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "platform/device_io.h"
#include "platform/linux/fixtures/usb_fixture_tree.h"
#include "platform/linux/sg_io_device.h"
#include "platform/linux/sysfs_root.h"
#include "platform/usb_topology.h"
#include "support/station_folder_fixture.h"

namespace {

namespace fs = std::filesystem;

// Kept at namespace scope because CountingSgIo is a plain function with no object to hold state.
// The count runs on across tests, so they compare differences, not totals.
std::atomic<int> gRequests{0};

// Takes the place of the real SG_IO call and reports full success: zero statuses, no bytes left
// over and no sense data. No request reaches real hardware.
int CountingSgIo(int, sg_io_hdr_t* request) {
    ++gRequests;
    request->status = 0;
    request->host_status = 0;
    request->driver_status = 0;
    request->resid = 0;
    request->sb_len_wr = 0;
    return 0;
}

// Lays out a small host under a temporary folder, with "sys" holding the USB tree and "dev" beside
// it holding the node. With the sysfs root pointed at that "sys", disk nodes resolve to the
// neighbouring "dev", as Node() expects.
class DiskPathNode : public ::testing::Test {
protected:
    DiskPathNode() : m_Folder(false), m_Tree(m_Folder.Path() / "sys") {
        m_Tree.AddRootHub(1, 2, 4, "0000:00:14.0");
        m_Bridge.Block = "sdc";
        m_Tree.AddBridge("1-3", m_Bridge);
        fs::create_directories(m_Folder.Path() / "dev");
        // An ordinary file is enough as the node, since it only has to exist and open; the
        // replaced call answers the requests.
        std::ofstream(m_Folder.Path() / "dev" / "sdc") << "disk";
        platform::SetSysfsRoot(m_Folder.Path() / "sys");
        m_Previous = platform::sgio::SetSgIoCall(&CountingSgIo);
    }
    ~DiskPathNode() override {
        // Puts back the call that was in place before, so later tests do not end up in the
        // counter.
        platform::sgio::SetSgIoCall(m_Previous);
        platform::SetSysfsRoot({});
        platform::ClearHostDeviceNodes();
    }

    std::string Path() const { return platform::UsbFixtureTree::BridgeDiskPath("1-3", m_Bridge); }
    std::string Node() const { return (m_Folder.Path() / "dev" / "sdc").string(); }

    oxbend_test::StationFolder m_Folder;
    platform::UsbFixtureTree m_Tree;
    platform::BridgeFixture m_Bridge;
    platform::sgio::SgIoCall m_Previous = nullptr;
};

TEST_F(DiskPathNode, ADiskInterfacePathResolvesToTheDisksBlockDevice) {
    EXPECT_EQ(platform::sgio::ResolveHostNode(Path()), Node());
    std::string lower = Path();
    for (char& c : lower) {
        // The cast to unsigned char matters because std::tolower is undefined for negative values
        // other than EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(platform::sgio::ResolveHostNode(lower), Node());
    // A table entry for the path wins.
    platform::SetHostDeviceNode(Path(), "/dev/sdq");
    EXPECT_EQ(platform::sgio::ResolveHostNode(Path()), "/dev/sdq");
}

TEST_F(DiskPathNode, OpenDeviceSendsToTheDiskBehindThePathUntilItIsGone) {
    const platform::DeviceHandle handle = platform::OpenDevice(Path());
    ASSERT_NE(handle, platform::kInvalidDeviceHandle);
    platform::PassThroughRecord record{};
    record.Length = 44;
    record.CdbLength = 6;
    record.DataIn = platform::kDataNone;
    const int before = gRequests;
    EXPECT_TRUE(platform::DevicePassThroughDirect(handle, record, nullptr));
    EXPECT_EQ(gRequests, before + 1);
    platform::CloseDevice(handle);

    // Only the USB device leaves the tree; the file dev/sdc stays. The empty result therefore
    // shows that the topology decides whether the disk is present, not the node file.
    m_Tree.RemoveDevice("1-3");
    EXPECT_EQ(platform::sgio::ResolveHostNode(Path()), "");
    EXPECT_EQ(platform::OpenDevice(Path()), platform::kInvalidDeviceHandle);
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorFileNotFound);
}

TEST_F(DiskPathNode, OnlyDiskInterfacePathsGoToTheTopology) {
    // The same body with another interface class, and a path of a disk that is not present.
    std::string cdrom = Path();
    // The path ends in the interface class GUID: 36 characters plus two braces make the 38 that
    // are exchanged, and the rest stays the same.
    cdrom.replace(cdrom.size() - 38, 38, platform::kCdRomInterfaceGuid);
    EXPECT_EQ(platform::sgio::ResolveHostNode(cdrom), "");
    platform::BridgeFixture other = m_Bridge;
    // The model is part of the path, so the same port with another model names a disk that is not
    // there. Matching the port alone would wrongly find sdc.
    other.Model = "Other";
    EXPECT_EQ(
        platform::sgio::ResolveHostNode(platform::UsbFixtureTree::BridgeDiskPath("1-3", other)),
        "");
}

}  // namespace
