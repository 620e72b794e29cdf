// A station folder for a hubwalk test, with Configuration\System and a USB tree (sysfs form)
// under sys/ that the USB topology stand-in reads while the test runs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/linux/fixtures/usb_fixture_tree.h"
#include "platform/linux/sysfs_root.h"
#include "support/station_folder_fixture.h"

class UsbTreeFolderTest : public oxbend_test::StationFolderTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Root() / "Configuration" / "System");
        platform::SetSysfsRoot(Root() / "sys");
        m_Tree = std::make_unique<platform::UsbFixtureTree>(Root() / "sys");
    }
    void TearDown() override { platform::SetSysfsRoot({}); }

    std::string SystemLog(const char* name) const {
        return ReadFile(std::filesystem::path("Configuration") / "System" / name);
    }

    platform::UsbFixtureTree& Tree() { return *m_Tree; }

private:
    std::unique_ptr<platform::UsbFixtureTree> m_Tree;
};
