/*
 * Checks the text that a device walk leaves in dout.log. The log file acts as a switch: the code
 * writes to it only if it already exists, so the tests create an empty one first. With the file
 * present, LogEnabled decides between the two context lines alone and the full description of hubs
 * and ports.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "hubwalk/Class/ctrl_device.h"
#include "usb_tree_fixture.h"

namespace {

class DebugLogTest : public UsbTreeFolderTest {
protected:
    // Opening the stream is what creates the file, and it would empty an existing one.
    void CreateDebugLog() { std::ofstream(Root() / "dout.log").flush(); }
};

TEST_F(DebugLogTest, WithoutLoggingOnlyTheContextLinesAreWritten) {
    Tree().AddRootHub(1, 2, 2, "c1");
    Tree().AddKeyboard("1-1");
    CreateDebugLog();
    auto root = std::make_unique<ROOT_Device>();
    root->LogEnabled = 0;
    hubwalk::ListVlDevice(root.get());
    EXPECT_EQ(ReadFile("dout.log"), "Ver 1.1\r\nWindows 7\r\n");
}

TEST_F(DebugLogTest, WithLoggingTheWalkIsDescribed) {
    Tree().AddRootHub(1, 2, 2, "c1");
    Tree().AddKeyboard("1-1");
    CreateDebugLog();
    auto root = std::make_unique<ROOT_Device>();
    root->LogEnabled = 1;
    hubwalk::ListVlDevice(root.get());
    const std::string log = ReadFile("dout.log");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the rest of the log stays open.
    EXPECT_EQ(
        log.rfind("Ver 1.1\r\nWindows 7\r\nGet USB Device Info\r\nHCD0 : USB\\ROOT_HUB20\\c1\r\n"
                  "Root Hub Name : \\\\.\\USB#ROOT_HUB20#c1#"
                  "{f18a0e88-c30c-11d0-8815-00a0c906bed8}\r\nHUB -> PORT : 2\r\n  \r\n"
                  "Node[11]\r\nPort[0] = Device connected\r\n"
                  "1-DriverKeyName[0] : {36fc9e60-c465-11cf-8056-444553540000}\\1-1\r\n",
                  0),
        0u)
        << log;
    // The bracketed index counts from 0 while the key counts ports from 1, so key 12 belongs to
    // Port[1].
    EXPECT_NE(log.find("Node[12]\r\nPort[1] = No device connected\r\n"), std::string::npos);
    EXPECT_NE(log.find("[11]\r\n    Port 0 : Is exists.\r\n      HUBCount : 0\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("      DeviceDesc : USB Input Device\r\n"), std::string::npos);
    EXPECT_NE(log.find("[12]\r\n    Port 1 : No Device.\r\n"), std::string::npos);
}

TEST_F(DebugLogTest, NothingIsWrittenWhenTheFileIsAbsentAndALineEndAddsAnEmptyLine) {
    // Built while the file is absent, the context must not create it.
    hubwalk::USBDevice context;
    EXPECT_FALSE(std::filesystem::exists(Root() / "dout.log"));
    CreateDebugLog();
    hubwalk::WriteDebugLog(context, "text\n");
    // The newline in the text becomes CR LF and the writer adds its own CR LF, hence the empty
    // line.
    EXPECT_EQ(ReadFile("dout.log"), "text\r\n\r\n");
    EXPECT_EQ(context.OSType, 1);
}

}  // namespace
