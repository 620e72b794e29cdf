/*
 * Checks how a port is judged to be mass storage and which disk is then recorded for it. The
 * judgement compares the bytes of the device description with a list of accepted texts, some of
 * them in Chinese or Korean encodings. The first test feeds descriptions straight to that
 * decision, while the tree tests send them through the whole walk and look at flags, paths and
 * counts. CopyText, which fills the fixed-size text fields, is tested at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "hubwalk/Class/ctrl_device.h"
#include "hubwalk/Class/field_text.h"
#include "usb_tree_fixture.h"

namespace {

bool Accepted(const std::string& description) {
    // Zeroed and longer than any text in the table, so an entry that also compares the terminator
    // finds a NUL right after the text.
    char field[128] = {};
    hubwalk::CopyText(field, description);
    return hubwalk::IsAcceptedMassStorageDescription(field);
}

TEST(MassStorageDecision, AcceptedDescriptionsByTheirComparedBytes) {
    // An entry may compare fewer bytes than its text has. "USB " plus B4 F3 C8 makes seven bytes
    // and is accepted whatever comes next, while the same text cut after F3 has only six and is
    // refused. The non-English texts are written as escapes so that their bytes do not depend on
    // the encoding of the source.
    struct {
        const char* description;
        bool accepted;
    } cases[] = {
        {"USB Mass Storage Device", true},
        {"USB Mass Storage Device (2)", true},  // entry 1 is a prefix test
        {"usb mass storage device", false},     // letter case counts
        {"USB Mass Storage", false},
        {"USB \xB4\xF3\xC8\xDD\xC1\xBF\xB4\xE6\xB4\xA2\xC9\xE8\xB1\xB8", true},  // GBK, entry 2
        {"USB \xB4\xF3\xC8\x41", true},  // the first seven bytes of entry 3
        {"USB \xB4\xF3", false},
        {"USB \xB4\xEB\xBF\xEB\xB7\xAE \xC0\xFA\xC0\xE5 \xC0\xE5\xC4\xA1", true},  // Korean
        {"USB Attached SCSI (UAS) \xB4\xF3\xC8\xDD", true},
        {"USB Attached SCSI (UAS)\xB4\xF3\xC8\xDD\xC1\xBF\xB4\xE6", true},
        {"USB Attached SCSI (UAS) \xB4\xEB\xBF\xEB\xB7\xAE \xC0\xFA\xC0\xE5", true},
        {"USB Attached SCSI (UAS) Mass Storage Device", true},
        {"USB Attached SCSI (UAS)Mass Storage Device", true},
        {"USB Attached SCSI (UAS) Mass Storage Device 2", false},  // entry 7 counts its NUL
        {"USB Attached SCSI (UAS)Mass Storage Device!", false},
        {"USB Input Device", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Prints the description on failure, as the loop alone would not tell which case it was.
        EXPECT_EQ(Accepted(c.description), c.accepted) << c.description;
    }
}

class MassStorageTreeTest : public UsbTreeFolderTest {};

TEST_F(MassStorageTreeTest, DecisionOnTheDescriptionsOfAFixtureTree) {
    Tree().AddRootHub(1, 2, 6, "c1");
    platform::BridgeFixture plain;
    plain.Block = "sdb";
    Tree().AddBridge("1-1", plain);
    platform::BridgeFixture uas;
    uas.Block = "sdc";
    uas.Uas = true;
    Tree().AddBridge("1-2", uas);
    platform::BridgeFixture korean;
    korean.Block = "sdd";
    korean.Device.Description = "USB \xB4\xEB\xBF\xEB\xB7\xAE \xC0\xFA\xC0\xE5 \xC0\xE5\xC4\xA1";
    Tree().AddBridge("1-3", korean);
    platform::BridgeFixture lowerCase;
    // A complete disk like the others, so only the letter case of its description can turn it
    // down.
    lowerCase.Block = "sde";
    lowerCase.Device.Description = "usb mass storage device";
    Tree().AddBridge("1-4", lowerCase);
    Tree().AddKeyboard("1-5");
    // A composite device: the disk is the grandchild (interface node, then disk).
    Tree().AddDevice("1-6", platform::UsbDeviceFixture{});
    Tree().AddInterface("1-6", platform::UsbInterfaceFixture{0, 0x03, 0x01, 0x01, "usbhid"});
    // Returns the interface node, which becomes the parent of the disk added below.
    const std::string storage = Tree().AddInterface("1-6", platform::UsbInterfaceFixture{1});
    platform::ScsiDiskFixture disk;
    disk.Block = "sdf";
    Tree().AddScsiDisk(storage, disk);

    auto root = std::make_unique<ROOT_Device>();
    hubwalk::ListVlDevice(root.get());
    ASSERT_EQ(root->PortCount, 6u);
    // In port order 1-1 to 1-6: three accepted descriptions, then the lower-case one, the keyboard
    // and the composite device.
    const int expected[] = {1, 1, 1, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(root->Port[i].IsMassStorage, expected[i]) << i;
    }
    // A disk is attached to 1-4, but its path is not recorded because the description was refused.
    EXPECT_EQ(root->Port[3].DevicePath[0], 0);
    EXPECT_EQ(root->MappedDiskCount, 3u);
}

TEST_F(MassStorageTreeTest, CompositeDeviceRecordsTheGrandchildAsItsDisk) {
    Tree().AddRootHub(1, 2, 1, "c1");
    platform::UsbDeviceFixture composite;
    // An accepted description is needed here; under the fixture's default name the port would not
    // count as mass storage.
    composite.Description = "USB Mass Storage Device";  // as a localised system could name it
    Tree().AddDevice("1-1", composite);
    // Storage has to be the first interface, because the walk looks for the disk beneath that one.
    const std::string storage = Tree().AddInterface("1-1", platform::UsbInterfaceFixture{0});
    Tree().AddInterface("1-1", platform::UsbInterfaceFixture{1, 0x03, 0x01, 0x01, "usbhid"});
    platform::ScsiDiskFixture disk;
    disk.Block = "sdb";
    Tree().AddScsiDisk(storage, disk);

    const auto topology = platform::OpenUsbTopology();
    hubwalk::USBDevice context;
    context.Topology = topology.get();
    auto hcd = std::make_unique<hubwalk::HCD_DEVICE>();
    hubwalk::GetUSBDeviceInfo(context, *hcd);
    const hubwalk::PORT_STATUS& port = hcd->Hub[0].Port[0];
    EXPECT_EQ(port.IsExist, 1);
    // RootDeviceID names the USB device on the port, whereas DeviceID names the disk two levels
    // below it.
    EXPECT_STREQ(port.RootDeviceID, "USB\\VID_152D&PID_0578\\1-1");
    EXPECT_STREQ(port.DeviceID, "USBSTOR\\DISK&VEN_JMICRON&PROD_GENERIC&REV_0508\\1-1:1.0&0");
    // The disk's DeviceID with its backslashes turned into '#', followed by the GUID of the
    // Windows disk interface class.
    EXPECT_STREQ(port.SymbolicLink,
                 "\\\\?\\USBSTOR#DISK&VEN_JMICRON&PROD_GENERIC&REV_0508#1-1:1.0&0#"
                 "{53f56307-b6bf-11d0-94f2-00a0c91efb8b}");
    EXPECT_STREQ(port.DriverKeyName, "{36fc9e60-c465-11cf-8056-444553540000}\\1-1");
    EXPECT_STREQ(port.ConnectedHubName,
                 "\\\\.\\USB#ROOT_HUB20#c1#{f18a0e88-c30c-11d0-8815-00a0c906bed8}");
    // The only disk of the machine: the first letter the volume layer gives.
    EXPECT_STREQ(port.DriverLetter, "\\\\.\\D:");
}

TEST_F(MassStorageTreeTest, OnlyTheFirstInterfaceOfACompositeDeviceIsLookedAt) {
    Tree().AddRootHub(1, 2, 1, "c1");
    Tree().AddDevice("1-1", platform::UsbDeviceFixture{});
    Tree().AddInterface("1-1", platform::UsbInterfaceFixture{0, 0x03, 0x01, 0x01, "usbhid"});
    const std::string storage = Tree().AddInterface("1-1", platform::UsbInterfaceFixture{1});
    platform::ScsiDiskFixture disk;
    disk.Block = "sdb";
    Tree().AddScsiDisk(storage, disk);
    auto root = std::make_unique<ROOT_Device>();
    hubwalk::ListVlDevice(root.get());
    ASSERT_EQ(root->PortCount, 1u);
    EXPECT_EQ(root->Port[0].IsMassStorage, 0);  // "USB Composite Device"
    EXPECT_EQ(root->MapCount, 0u);
}

TEST(FieldText, LongTextsAreCutToTheirField) {
    // Both members are char types, so no padding separates them and a write one byte too long
    // would change next.
    struct {
        char field[8];
        char next;
    } record;
    std::memset(&record, 'x', sizeof record);
    // Ten characters meet a field of eight: seven are kept and the last byte is the terminator.
    hubwalk::CopyText(record.field, "0123456789");
    EXPECT_STREQ(record.field, "0123456");
    EXPECT_EQ(record.next, 'x');
    hubwalk::CopyText(record.field, "ab");
    // The rest of the field is zeroed, so nothing of the longer text before it remains behind
    // "ab".
    EXPECT_EQ(std::memcmp(record.field, "ab\0\0\0\0\0\0", 8), 0);
}

}  // namespace
