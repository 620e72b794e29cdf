// The Hubwalk binding: the built library loaded from .\Configuration\System\ and bound by name,
// the two failures with their messages, and no call through an unbound pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "mapping_fixture.h"
#include "tester_link/hubwalk_loader.h"

namespace {

namespace fs = std::filesystem;

// The host file of a shared library mapped into this process whose name contains `name`.
fs::path MappedLibrary(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t slash = line.find('/');
        if (slash != std::string::npos && line.find(name, slash) != std::string::npos) {
            return line.substr(slash);
        }
    }
    return {};
}

class HubwalkLoaderTest : public oxbend_test::MappingTest {
protected:
    fs::path LibraryFile() const { return Root() / "Configuration" / "System" / "Hubwalk.so"; }
    // A record the library call would overwrite, to see that no call was made.
    static void MarkRootDevice() { SetList({{"MARK", "NULL"}}); }
    static bool RootDeviceMarked() {
        return CopyDeviceList().size() == 1 && CopyDeviceList()[0].PortKey == "MARK";
    }
};

TEST_F(HubwalkLoaderTest, TheLibraryIsLoadedOnceAndBoundByName) {
    InstallHubwalk();
    CHubwalkLoader* loader = GetHubwalkLoader();
    EXPECT_EQ(GetHubwalkLoader(), loader);
    ASSERT_NE(loader->ghDLL_Hubwalk, nullptr);
    ASSERT_NE(loader->gLib_ListVlDevice, nullptr);
    EXPECT_TRUE(m_Recorder.Texts().empty());
    EXPECT_EQ(MappedLibrary(LibraryFile().string()), LibraryFile());

    // The bound function refills the record and writes its mapping logs.
    MarkRootDevice();
    EXPECT_TRUE(RefreshRootDeviceList());
    EXPECT_FALSE(RootDeviceMarked());
    EXPECT_TRUE(fs::exists(Root() / "Configuration" / "System" / "pSlMapping.log"));

    // Deleting the loader frees the library.
    DeleteHubwalkLoader();
    EXPECT_EQ(MappedLibrary(LibraryFile().string()), fs::path());
}

TEST_F(HubwalkLoaderTest, AMissingLibraryIsReportedOnceAndNeverCalled) {
    MarkRootDevice();
    CHubwalkLoader* loader = GetHubwalkLoader();
    EXPECT_EQ(GetHubwalkLoader(), loader);
    EXPECT_EQ(loader->ghDLL_Hubwalk, nullptr);
    EXPECT_EQ(loader->gLib_ListVlDevice, nullptr);
    EXPECT_FALSE(RefreshRootDeviceList());
    EXPECT_TRUE(RootDeviceMarked());
    ASSERT_EQ(m_Recorder.Requests().size(), 1u);
    EXPECT_EQ(m_Recorder.Requests()[0].text, "ghDLL_Hubwalk is NULL");
    EXPECT_EQ(m_Recorder.Requests()[0].buttons, platform::MessageBoxButtons::Ok);
}

TEST_F(HubwalkLoaderTest, ALibraryWithoutTheExportStaysLoadedWithANullPointer) {
    // Any shared library without ListVlDevice: the C math library this test already uses.
    const fs::path other = MappedLibrary("/libm.so");
    ASSERT_FALSE(other.empty());
    fs::copy_file(other, LibraryFile());
    MarkRootDevice();
    CHubwalkLoader* loader = GetHubwalkLoader();
    EXPECT_NE(loader->ghDLL_Hubwalk, nullptr);
    EXPECT_EQ(loader->gLib_ListVlDevice, nullptr);
    EXPECT_EQ(m_Recorder.Texts(), std::vector<std::string>{"gLib_ListVlDevice is NULL"});
    EXPECT_FALSE(RefreshRootDeviceList());
    EXPECT_TRUE(RootDeviceMarked());
}

TEST_F(HubwalkLoaderTest, TheLibraryPathIsTakenInTheCurrentFolder) {
    // The same file elsewhere than .\Configuration\System\ is not found.
    fs::copy_file(HUBWALK_LIBRARY_FILE, Root() / "Hubwalk.so");
    EXPECT_EQ(GetHubwalkLoader()->ghDLL_Hubwalk, nullptr);
    EXPECT_EQ(m_Recorder.Texts(), std::vector<std::string>{"ghDLL_Hubwalk is NULL"});
}

}  // namespace
