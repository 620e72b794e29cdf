// DoPreFormat on the simulated bench: the write-info form gives the drive its info block, SMART
// array, serial number, model and capacity; the RDT form its parameter block; both wait for the
// controller, explain an error condition and write the DPS table of the flash.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "file_formats/settings_paths.h"
#include "flash_media/dps_table_data.h"
#include "flash_media_fixture.h"
#include "platform/profile.h"
#include "steps/info_block_format.h"

namespace {

// Tests here work on two sides: the station's device, which Start returns, and the simulated
// drive, reached through OnDrive under the slot's lock. OnDrive hands back what its lambda
// returns, so lambdas that just set or copy something end with return 0.
class PreFormat : public flash_media_test::FlashMediaTest {
protected:
    // Hides the base's Start, which StartOnBurnerCode still calls underneath. The serial number is
    // set ahead of BuildInfoBlock, the step that composes the block DoPreFormat later hands to the
    // drive.
    CSlotDevice& Start() {
        Param("Options", "SetSSDSize", "120");
        Param("General Info", "ModelName", "OXB PREFORMAT");
        CSlotDevice& device = StartOnBurnerCode();
        device.m_SerialNumber = "SN0042";
        EXPECT_TRUE(device.BuildInfoBlock(false, false, nullptr, false)) << device.m_ErrorMessage;
        return device;
    }
    // Returns a copy taken at the time of the call, so a test that pre-formats again must call it
    // again to see the new array.
    std::array<std::uint8_t, 512> SmartArray() {
        return OnDrive([](sim::Controller& drive) { return drive.preFormat.smartArray; });
    }
    // Must follow Start, as it changes the running drive's state. The indexes 2 and 3 are fixed so
    // that a test can find them again in the report as "CE Index=0x2, Unit Index=0x3". With
    // `refuse` false, a condition of 0 leaves the pre-format free to succeed.
    void SetPreFormat(std::uint8_t condition, bool refuse = false) {
        OnDrive([&](sim::Controller& drive) {
            drive.preFormat.errorCondition = condition;
            drive.preFormat.errorCeIndex = 2;
            drive.preFormat.errorUnitIndex = 3;
            drive.preFormat.refuse = refuse;
            return 0;
        });
    }
};

// The write-info form without polling: the last argument of DoPreFormat is false here and true
// where the polled form is wanted.
TEST_P(PreFormat, WriteInfoGivesTheDriveItsBlockAndIdentity) {
    CSlotDevice& device = Start();
    ASSERT_TRUE(device.DoPreFormat(true, nullptr, 10, false, false)) << device.m_ErrorMessage;
    std::uint8_t page[512] = {};
    OnDrive([&](sim::Controller& drive) {
        drive.infoBlock.Read(0, page, 512);
        return 0;
    });
    // The drive's first 512 bytes must equal what the station composed, byte for byte.
    EXPECT_EQ(std::memcmp(page, device.m_NewInfoBlock, 512), 0);
    const auto smart = SmartArray();
    EXPECT_EQ(smart[0], 0x01);
    // The checks step through the array in strides of 16 bytes: 12 * 16 = 192 holds 0xC2 by
    // default, and 18 * 16 = 288 stays 0 unless EnableSmartB7 is set.
    EXPECT_EQ(smart[12 * 16], 0xC2);
    EXPECT_EQ(smart[12 * 16 + 5], 0x03);
    EXPECT_EQ(smart[17 * 16 + 8], 0x22);
    EXPECT_EQ(smart[18 * 16], 0);
    EXPECT_TRUE(HasLine("   Do PreFormat: "));
    EXPECT_TRUE(ReportHas("[ Success ] PreFormat-WriteInfo process OK.- Total take"));

    ASSERT_TRUE(device.ReadDeviceSerialNumber(1, 1)) << device.m_ErrorMessage;
    EXPECT_EQ(device.m_SerialNumber, "SN0042");
    ASSERT_TRUE(device.ReadDeviceSerialNumber(1, 0)) << device.m_ErrorMessage;
    // The 120 given as SetSSDSize comes back as this sector count: 234441648 * 512 =
    // 120,034,123,776 bytes.
    EXPECT_EQ(device.m_LogicalSize_Sectors, 234441648u);
}

// The MP road through these steps: compose, pre-format, check the drive's block in full, mark.
TEST_P(PreFormat, ComposedBlockPassesTheFullCheckAndTakesTheMark) {
    CSlotDevice& device = Start();
    ASSERT_TRUE(device.DoPreFormat(true, nullptr, 10, false, true)) << device.m_ErrorMessage;
    ASSERT_TRUE(device.CheckInfoBlock(false)) << device.m_ErrorMessage;
    EXPECT_TRUE(HasLine("   Capacity Setting: 234441648 - Actually: 234441648 sectors "));
    EXPECT_TRUE(HasLine("[ Success ] Check InfoBlock progress OK. "));
    ASSERT_TRUE(device.WriteGoodCardMark(1)) << device.m_ErrorMessage;
    std::uint8_t page[512] = {};
    OnDrive([&](sim::Controller& drive) {
        drive.infoBlock.Read(0, page, 512);
        return 0;
    });
    // The mark shows in the last byte of the first 512, so it is read back from the drive after
    // WriteGoodCardMark.
    EXPECT_EQ(page[511], 0x01);

    // A drive that reports another capacity fails the check.
    OnDrive([](sim::Controller& drive) {
        // One sector less than the setting is enough to fail: the capacities must match exactly.
        // The message gives the configured count first and the drive's count second.
        drive.preFormat.userSectors = 234441647;
        return 0;
    });
    EXPECT_FALSE(device.CheckInfoBlock(false));
    EXPECT_EQ(device.m_ErrorCode, "M_G08");
    EXPECT_EQ(device.m_ErrorMessage,
              "Set Device Capacity Is Not Matched param.ini Setting(234441648-234441647)");
}

// A configured size whose sector count does not fit the block's 32 bits fails the drive at the
// capacity check, as any other size the drive does not match.
TEST_P(PreFormat, SizesTheBlockCannotHoldFailTheCapacityCheck) {
    // 32 bits of 512-byte sectors end at about 2.2 TB. The first two rows pass that through the
    // size itself, the last two keep 120 and leave the range through SSDSizePercent.
    const struct {
        const char* setSize;
        const char* percent;
    } cases[] = {{"2147483647", ""}, {"1e12", ""}, {"120", "-0.5"}, {"120", "1e9"}};
    CSlotDevice& device = Start();
    // All cases run on one device, so each pass writes both settings, the empty percentage too,
    // and composes and sends the block anew before the check. Neither building nor sending the
    // block fails for such a size; the capacity check is where it is caught.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setSize) + " " + c.percent);
        Param("Options", "SetSSDSize", c.setSize);
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "SSDSizePercent",
                                     c.percent);
        ASSERT_TRUE(device.BuildInfoBlock(false, false, nullptr, false)) << device.m_ErrorMessage;
        ASSERT_TRUE(device.DoPreFormat(true, nullptr, 10, false, true)) << device.m_ErrorMessage;
        EXPECT_FALSE(device.CheckInfoBlock(false));
        EXPECT_EQ(device.m_ErrorCode, "M_G08");
        // Searching backwards from position 0 matches at the very start or not at all, so this is
        // a prefix test. The setting appears as it was typed, for example "(1e12 GB-", and what
        // follows the dash is left open.
        EXPECT_EQ(device.m_ErrorMessage.rfind(
                      std::string("Set Device Capacity Is Not Matched param.ini Setting(") +
                          c.setSize + " GB-",
                      0),
                  0u)
            << device.m_ErrorMessage;
    }
}

TEST_P(PreFormat, PolledFormReportsEachState) {
    CSlotDevice& device = Start();
    ASSERT_TRUE(device.DoPreFormat(true, nullptr, 10, false, true)) << device.m_ErrorMessage;
    EXPECT_TRUE(HasLine("   PreFormat Polling Status: "));
    EXPECT_TRUE(HasLine("        status:0x50, ErrorCase:0x00 "));
    EXPECT_TRUE(HasLine("   PreFormat Polling end. "));
    // The lines above come from the station's report; this flag shows that the drive itself
    // received the polled form.
    EXPECT_TRUE(OnDrive([](sim::Controller& drive) { return drive.preFormat.lastPolled; }));
}

// Both B7 switches are on and the entry at 18 * 16 is still filled, so enabling wins over
// disabling. The C2 switch clears the first byte of the entry at 12 * 16, and Byte_0 replaces the
// default 0x01.
TEST_P(PreFormat, SmartSwitchesByteKeysAndOutsideFile) {
    Param("Options", "DisableSmartB7", "1");
    Param("Options", "EnableSmartB7", "1");
    Param("Options", "DisableSmartC2", "1");
    Param("Smart_Array", "Byte_0", "09");
    CSlotDevice& device = Start();
    ASSERT_TRUE(device.DoPreFormat(true, nullptr, 10, false, false)) << device.m_ErrorMessage;
    auto smart = SmartArray();
    EXPECT_EQ(smart[0], 0x09);
    EXPECT_EQ(smart[12 * 16], 0);
    EXPECT_EQ(smart[18 * 16], 0xB7);
    EXPECT_EQ(smart[18 * 16 + 8], 0x0B);
    EXPECT_EQ(smart[18 * 16 + 9], 0x02);

    // Set after Start and without composing the block again: the next DoPreFormat picks the file
    // up by itself. A file one byte too long stops the call with its real size in the message.
    Param("Smart_Array", "Smart_FileName", ".\\smart.bin");
    WriteFile("smart.bin", std::string(513, 's'));
    EXPECT_FALSE(device.DoPreFormat(true, nullptr, 10, false, false));
    EXPECT_EQ(device.m_ErrorCode, "S_xMB");
    EXPECT_EQ(device.m_ErrorMessage, "Smart Array File Size != 512 (513) !!!");
    WriteFile("smart.bin", std::string(512, 's'));
    ASSERT_TRUE(device.DoPreFormat(true, nullptr, 10, false, false)) << device.m_ErrorMessage;
    smart = SmartArray();
    // Byte_0 is still set to 09, yet the file's 's' stands in byte 0, so the file has the last
    // word over the byte keys.
    EXPECT_EQ(smart[0], 's');
    EXPECT_TRUE(HasLine("   Modify Smart Array: from OutSide File .\\smart.bin "));
}

// A failure in the polled form ends the polling first and then lists the error bits. Its message
// carries no condition value, unlike the form that checks after the wait.
TEST_P(PreFormat, FailedPolledCommandListsItsErrorBits) {
    CSlotDevice& device = Start();
    SetPreFormat(0x08);
    EXPECT_FALSE(device.DoPreFormat(true, nullptr, 10, false, true));
    EXPECT_EQ(device.m_ErrorCode, "F_H07");
    EXPECT_EQ(device.m_ErrorMessage, "Issue PreFormat-WriteInfoBlock Command Failed !!!");
    EXPECT_TRUE(HasLine("   PreFormat Polling end. "));
    // The lines read the tester's record positions, also behind a bridge.
    if (GetParam() == sim::BenchMode::Tester) {
        EXPECT_LT(LineIndex("   PreFormat Polling end. "),
                  LineIndex("   BBT block- error occur when executing BBT block. "));
        EXPECT_TRUE(HasLine("   CE=0x00, Error Case=0x08 "));
    }
}

TEST_P(PreFormat, ErrorConditionAfterTheWait) {
    CSlotDevice& device = Start();
    // 0x81 has two bits set, 0x80 and 0x01, and each gives a line of its own in the report.
    SetPreFormat(0x81);
    EXPECT_FALSE(device.DoPreFormat(true, nullptr, 10, false, false));
    EXPECT_EQ(device.m_ErrorCode, "F_H07");
    EXPECT_EQ(device.m_ErrorMessage,
              "Issue PreFormat-WriteInfoBlock Command Failed , ErrorCondition= 0x81 ");
    // The condition is also kept alone in m_FailDetail, without the text around it.
    EXPECT_TRUE(device.m_HasFailDetail);
    EXPECT_EQ(device.m_FailDetail, "0x81");
    EXPECT_TRUE(HasLine("      Erase page, not finding good block but get an empty page "));
    EXPECT_TRUE(HasLine("      find system block fail, not enough good block "));
    if (GetParam() == sim::BenchMode::Tester) {
        EXPECT_TRUE(HasLine("   CE Index=0x2, Unit Index=0x3 "));
    }
}

TEST_P(PreFormat, RefusedRdtCommandReportsBeforeItsFailure) {
    CSlotDevice& device = Start();
    // The condition is 0 and the command itself is refused, so the message names the RDT command
    // and no ErrorCondition.
    SetPreFormat(0, true);
    EXPECT_FALSE(device.DoPreFormat(false, nullptr, 5, true, false));
    EXPECT_EQ(device.m_ErrorCode, "F_H07");
    EXPECT_EQ(device.m_ErrorMessage, "Issue PreFormat RDT Command Failed !!!");
}

TEST_P(PreFormat, RdtFormSendsTheParameterBlock) {
    CSlotDevice& device = Start();
    ASSERT_TRUE(device.DoPreFormat(false, nullptr, 5, true, false)) << device.m_ErrorMessage;
    const auto block =
        OnDrive([](sim::Controller& drive) { return drive.preFormat.rdtParameterBlock; });
    EXPECT_EQ(std::memcmp(block.data(), "RDT", 3), 0);
    EXPECT_EQ(block[29], 1);
    // The serial number takes 20 bytes from offset 32, stored in swapped order, so it has to go
    // through SwappedText before it compares as plain text.
    EXPECT_EQ(infoblock::SwappedText(block.data() + 32, 20), "SN0042");
    EXPECT_TRUE(ReportHas("[ Success ] PreFormat process OK.- Total take"));
    // Counted on the drive's side: one call sends the RDT command once.
    EXPECT_EQ(OnDrive([](sim::Controller& drive) { return drive.preFormat.rdtCount; }), 1u);
}

// The limit follows the flash, here 40 s * 2 = 80 s. The drive stays busy for 100 s, longer than
// that, so the call must give up, and the elapsed time must lie within the second after the limit.
TEST_P(PreFormat, TimeoutByFlashSizeAndChannels) {
    CSlotDevice& device = Start();
    // No error condition and no refusal, which leaves the busy time as the one cause of failure.
    SetPreFormat(0);
    OnDrive([](sim::Controller& drive) {
        drive.preFormat.busyMs = 100000;
        return 0;
    });
    // Set after Start, because bring-up reads the geometry from the drive's system information.
    device.m_ChannelCount = 4;
    device.m_PhysicalSize = 20480;  // 40 s x 2
    EXPECT_FALSE(device.DoPreFormat(true, nullptr, 10, false, false));
    EXPECT_EQ(device.m_ErrorCode, "F_H08");
    EXPECT_EQ(device.m_ErrorMessage, "Pretest Flash Timeout");
    EXPECT_GT(device.m_ElapsedSec, 80.0);
    EXPECT_LT(device.m_ElapsedSec, 81.0);
}

INSTANTIATE_TEST_SUITE_P(Modes, PreFormat,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

// Adds nothing to its base; it exists so that these tests form a suite with its own instantiation.
class DPSTable : public flash_media_test::FlashMediaTest {};

// A null name means that WriteDPSTable must succeed without writing. TLC has tables for codes 3
// and 4, MLC for code 4 alone, and without table support none is written even for a code that has
// one.
TEST_P(DPSTable, ChosenByFlashKindAndCapacityCode) {
    CSlotDevice& device = StartOnBurnerCode();
    const struct {
        bool tlc, mlc, supported;
        std::uint32_t code;
        const char* name;
    } cases[] = {{true, false, true, 4, "DPS_Data_TLC_128G"},
                 {true, false, true, 3, "DPS_Data_TLC_64G"},
                 {false, true, true, 4, "DPS_Data_MLC_128G"},
                 {true, false, true, 5, nullptr},
                 {false, true, true, 3, nullptr},
                 {true, false, false, 4, nullptr}};
    for (const auto& c : cases) {
        // Clears the table's 2048 bytes at offset 3 * 2048 = 6144, so that a table left by the
        // case before cannot pass for a new write.
        OnDrive([](sim::Controller& drive) {
            const std::uint8_t zeros[2048] = {};
            drive.infoBlock.Write(3 * 2048, zeros, sizeof zeros);
            return 0;
        });
        device.m_IsTLCFlash = c.tlc;
        device.m_IsMLCFlash = c.mlc;
        device.m_SupportDPSTable = c.supported;
        device.m_CECapacityCode = c.code;
        ASSERT_TRUE(device.WriteDPSTable()) << device.m_ErrorMessage;
        std::uint8_t page[2048] = {};
        OnDrive([&](sim::Controller& drive) {
            drive.infoBlock.Read(3 * 2048, page, sizeof page);
            return 0;
        });
        if (c.name == nullptr) {
            // One byte is enough to show that nothing was written, since each built-in table
            // starts with a byte other than 0.
            EXPECT_EQ(page[0], 0) << c.code;
            continue;
        }
        EXPECT_TRUE(HasLine(std::string("   Write DPS Table: ") + c.name + " done. "));
        // Picks the expected table by letters of its name: in "DPS_Data_TLC_128G" index 9 is the T
        // or M of the flash kind, and index 13 is the 1 of 128G or the 6 of 64G.
        const dps::Table& table = c.name[9] == 'M'    ? dps::MLC128G()
                                  : c.name[13] == '1' ? dps::TLC128G()
                                                      : dps::TLC64G();
        EXPECT_EQ(std::memcmp(page, table.bytes.data(), sizeof page), 0) << c.name;
    }
    Param("Options", "skip_write_DPSTable", "1");
    device.m_IsTLCFlash = true;
    device.m_CECapacityCode = 4;
    const int before = CountLines("   Write DPS Table: DPS_Data_TLC_128G done. ");
    ASSERT_TRUE(device.WriteDPSTable());
    EXPECT_EQ(CountLines("   Write DPS Table: DPS_Data_TLC_128G done. "), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, DPSTable,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

// Needs no bench. `used` is the index of the last nonzero byte plus one: 1416 means that byte 1415
// is nonzero and only zeros follow. A change to a table that moves its end or its number of 0xFF
// bytes needs its row here changed too.
TEST(DPSTableData, ShapesOfTheBuiltInTables) {
    const struct {
        const dps::Table& table;
        std::uint8_t first[3];
        std::size_t used, ffBytes;
    } cases[] = {{dps::TLC128G(), {0x05, 0x02, 0x2D}, 1416, 848},
                 {dps::TLC64G(), {0x05, 0x02, 0x2B}, 1382, 828},
                 {dps::MLC128G(), {0x02, 0x00, 0x00}, 741, 690}};
    for (const auto& c : cases) {
        EXPECT_EQ(std::memcmp(c.table.bytes.data(), c.first, 3), 0) << c.table.name;
        std::size_t ff = 0, lastUsed = 0;
        for (std::size_t i = 0; i < c.table.bytes.size(); ++i) {
            ff += c.table.bytes[i] == 0xFF ? 1 : 0;
            lastUsed = c.table.bytes[i] != 0 ? i : lastUsed;
        }
        EXPECT_EQ(ff, c.ffBytes) << c.table.name;
        EXPECT_EQ(lastUsed + 1, c.used) << c.table.name;
    }
}

}  // namespace
