// The built library as the station loads it: by file, with its exports bound by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "hubwalk/abi/hubwalk_exports.h"
#include "usb_tree_fixture.h"

namespace {

// Each test loads the built library with dlopen, looks up exports with dlsym and calls them
// through typed pointers, so the binary itself is exercised. The fixture owns the handle from
// set-up to tear-down, and a bound pointer is valid only in between. Tests that walk a USB tree
// build it under the station folder and pass its path in an environment variable before the call.
class SharedLibraryTest : public UsbTreeFolderTest {
protected:
    void SetUp() override {
        UsbTreeFolderTest::SetUp();
        // RTLD_NOW resolves the library's own references here, so a missing symbol fails the load
        // and not a later call.
        m_Library = ::dlopen(HUBWALK_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_Library, nullptr) << ::dlerror();
    }
    // Runs even when the load assertion in SetUp failed, hence the null check. The variable
    // belongs to the whole process and would otherwise reach the next test.
    void TearDown() override {
        if (m_Library != nullptr) {
            ::dlclose(m_Library);
        }
        ::unsetenv("OXBEND_SYSFS_ROOT");
        UsbTreeFolderTest::TearDown();
    }
    template <typename Function>
    Function Bind(const char* name) {
        // The cast is unchecked: Function must match the export's real signature. An unknown name
        // gives null.
        return reinterpret_cast<Function>(::dlsym(m_Library, name));
    }

    void* m_Library = nullptr;
};

TEST_F(SharedLibraryTest, EveryExportResolvesByItsName) {
    EXPECT_NE(Bind<ListVlDeviceFunction>(hubwalk::kListVlDeviceExport), nullptr);
    EXPECT_NE(Bind<ComPortConnectFunction>(hubwalk::kComPortConnectExport), nullptr);
    EXPECT_NE(Bind<ComPortDisconnectFunction>(hubwalk::kComPortDisconnectExport), nullptr);
    EXPECT_NE(Bind<ComPortTxFunction>(hubwalk::kComPortTxExport), nullptr);
    EXPECT_NE(Bind<ComPortRxFunction>(hubwalk::kComPortRxExport), nullptr);
    const auto check = Bind<CheckVelmorUfdFunction>(hubwalk::kCheckVelmorUfdExport);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check(nullptr, nullptr, false));
    // Nothing else leaks out of the library.
    EXPECT_EQ(::dlsym(m_Library, "_ZN7hubwalk12ListVlDeviceEP11ROOT_Device"), nullptr);
}

TEST_F(SharedLibraryTest, StartUpAndShutDownAreExportedAndLeaveTheDebugLogWorking) {
    const auto initialize = Bind<CtrldeviceStartupFunction>(hubwalk::kCtrldeviceInitializeExport);
    const auto finalize = Bind<CtrldeviceStartupFunction>(hubwalk::kCtrldeviceFinalizeExport);
    ASSERT_NE(initialize, nullptr);
    ASSERT_NE(finalize, nullptr);
    initialize();
    finalize();
    finalize();  // below the library's own start-up: still nothing is released
    std::ofstream(Root() / "dout.log").flush();
    ::setenv("OXBEND_SYSFS_ROOT", (Root() / "sys").c_str(), 1);
    const auto listVlDevice = Bind<ListVlDeviceFunction>(hubwalk::kListVlDeviceExport);
    ASSERT_NE(listVlDevice, nullptr);
    auto root = std::make_unique<ROOT_Device>();
    listVlDevice(root.get());
    EXPECT_EQ(ReadFile("dout.log"), "Ver 1.1\r\nWindows 7\r\n");
    // Evens out the two finalize calls above: two start-ups, two shut-downs.
    initialize();
}

TEST_F(SharedLibraryTest, ListVlDeviceThroughTheLibraryReadsTheConfiguredTree) {
    Tree().AddRootHub(1, 2, 2, "c1");
    platform::BridgeFixture bridge;
    bridge.Block = "sdb";
    Tree().AddBridge("1-2", bridge);
    // The library carries its own platform code: it learns the tree from the environment.
    ::setenv("OXBEND_SYSFS_ROOT", (Root() / "sys").c_str(), 1);
    const auto listVlDevice = Bind<ListVlDeviceFunction>(hubwalk::kListVlDeviceExport);
    ASSERT_NE(listVlDevice, nullptr);
    auto root = std::make_unique<ROOT_Device>();
    root->LogEnabled = 1;
    listVlDevice(root.get());
    ASSERT_EQ(root->MapCount, 1u);
    // The bridge added as "1-2" is reported under the key "12", which also begins its log line.
    EXPECT_STREQ(root->Map[0].PortKey, "12");
    EXPECT_EQ(std::string(root->Map[0].DevicePath),
              platform::UsbFixtureTree::BridgeDiskPath("1-2", bridge));
    EXPECT_EQ(SystemLog("pSlMapping.log"), "12=" + std::string(root->Map[0].DevicePath) + "\r\n");
    // No expectation follows: the test passes if a null record does not crash the call.
    listVlDevice(nullptr);
}

}  // namespace
