// A temporary station folder for a hubwalk test: the current folder while the test runs, with
// Configuration\System and a USB tree (sysfs form) under sys/.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/linux/fixtures/usb_fixture_tree.h"
#include "platform/linux/sysfs_root.h"
#include "platform/usb_topology.h"

// Gives each test a private folder, makes it the current one and points the sysfs root at its sys/
// subfolder. Tests fill the tree through Tree() and read back what the code under test wrote by
// relative path. Both the current folder and the sysfs root are process-wide, so TearDown must put
// them back.
class StationFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // Two random numbers in the name keep runs at the same time apart.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("hubwalk-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(m_Folder / "Configuration" / "System");
        m_Previous = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder);
        platform::SetSysfsRoot(m_Folder / "sys");
        m_Tree = std::make_unique<platform::UsbFixtureTree>(m_Folder / "sys");
    }
    void TearDown() override {
        platform::SetSysfsRoot({});
        // The process leaves the folder before it is deleted.
        std::filesystem::current_path(m_Previous);
        std::filesystem::remove_all(m_Folder);
    }

    std::string ReadFile(const std::filesystem::path& relative) const {
        // Binary mode keeps "\r\n" intact for comparison; a missing file reads as an empty string.
        std::ifstream in(m_Folder / relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string SystemLog(const char* name) const {
        return ReadFile(std::filesystem::path("Configuration") / "System" / name);
    }

    platform::UsbFixtureTree& Tree() { return *m_Tree; }
    const std::filesystem::path& Folder() const { return m_Folder; }

private:
    std::filesystem::path m_Folder;
    std::filesystem::path m_Previous;
    std::unique_ptr<platform::UsbFixtureTree> m_Tree;
};
