/*
 * Checks the step that compares param.ini with what the drive reports: flash ID, CE count, flash
 * type, capacity, DDR size, SATA speed and good card marks. Most tests bring a simulated drive to
 * burner code first, through CheckRunningCode and then DoISPProgramPRAM, and call
 * VerifyParamWithDeviceInfo after that. Drives that power on in flash code skip the PRAM step and
 * supply an info block instead. Settings, drive state or injected faults are changed before the
 * check, and the error code, message and report lines are compared afterwards. The parameterized
 * tests run in both tester and bridge mode.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bring_up_fixture.h"
#include "sim/controller/controller.h"
#include "support/fault_rule_helpers.h"

namespace {

using steps_test::BringUpTest;

class VerifyParam : public BringUpTest {
protected:
    // A cold drive brought to burner code the way the MP flow does before the check.
    CSlotDevice& BringToBurnerCode() {
        // EXPECT is used because an ASSERT macro cannot return from a function that has a result.
        // A failed bring-up is therefore recorded, but the calling test carries on with the
        // device.
        CSlotDevice& device = Start();
        EXPECT_TRUE(device.CheckRunningCode(3, 0, 1, "", nullptr)) << device.m_ErrorMessage;
        EXPECT_TRUE(device.DoISPProgramPRAM(false)) << device.m_ErrorMessage;
        return device;
    }

    // An RDT info record with the CE map `ceMap`.
    static std::array<std::uint8_t, 64> RdtRecord(std::uint16_t ceMap) {
        std::array<std::uint8_t, 64> record{};
        // Only the four characters of the marker are copied, without a terminator. The CE map
        // follows at bytes 19 and 20, low byte first, and the checksum bytes 0x34, 0x12 at 21 and
        // 22 read back as 1234.
        std::memcpy(record.data(), "VLRT", 4);
        record[19] = static_cast<std::uint8_t>(ceMap);
        record[20] = static_cast<std::uint8_t>(ceMap >> 8);
        record[21] = 0x34;
        record[22] = 0x12;
        return record;
    }
};

TEST_P(VerifyParam, DriveOnBurnerCodeMatchesTheConfiguration) {
    CSlotDevice& device = BringToBurnerCode();
    // The bench's bad block table has no RDT record unless a test sets one, so the record has to
    // come back all zero.
    std::array<std::uint8_t, 64> record{};
    ASSERT_TRUE(device.VerifyParamWithDeviceInfo(1, false, record.data()))
        << device.m_ErrorCode << " " << device.m_ErrorMessage;
    EXPECT_TRUE(HasLine("   98 3c 98 b3 76 72 08 "));
    EXPECT_TRUE(HasLine("   CE_00: 98 3C 98 B3 76 72 08 00 "));
    EXPECT_TRUE(HasLine("   Copy Temperature log 64 bytes "));
    EXPECT_TRUE(HasLine("   Read RDT Info from BBT "));
    EXPECT_TRUE(HasLine("   Reset Temperature log 64 bytes "));
    EXPECT_TRUE(ReportHas("[ Success ] Verify param.ini with Device Info OK- Total take "));
    EXPECT_EQ(device.m_PhysicalSize, 16384u);
    EXPECT_EQ(record, (std::array<std::uint8_t, 64>{}));
}

// The first half of a station flow: a drive from power-off to verified burner code (the bridge
// mode's flows leave out the IO-state step).
TEST_P(VerifyParam, ColdDriveFromPowerOffToVerifiedBurnerCode) {
    CSlotDevice& device = Start();
    if (GetParam() == sim::BenchMode::Tester) {
        ASSERT_TRUE(device.CheckIOState(1)) << device.m_ErrorMessage;
    }
    ASSERT_TRUE(device.CheckRunningCode(3, 0, 1, "", nullptr)) << device.m_ErrorMessage;
    ASSERT_TRUE(device.m_OnBootCode);
    ASSERT_TRUE(device.DoISPProgramPRAM(false)) << device.m_ErrorMessage;
    ASSERT_TRUE(device.VerifyParamWithDeviceInfo(1, false, nullptr)) << device.m_ErrorMessage;
    EXPECT_TRUE(device.m_OnBurnerCode);
    // The success line must appear in tester mode and must be absent in bridge mode, where the
    // step was not run.
    EXPECT_EQ(ReportHas("[ Success ] Check IO State OK- Total take "),
              GetParam() == sim::BenchMode::Tester);
    // A missing line makes find return npos, which becomes -1 as an int, so the two comparisons
    // below fail for an absent line as well as for a wrong order.
    const int pram = static_cast<int>(Report().find("[ Success ] ISP Program PRAM OK"));
    const int verify = static_cast<int>(Report().find("[ Success ] Verify param.ini with Device"));
    EXPECT_GT(pram, 0);
    EXPECT_GT(verify, pram);
    EXPECT_FALSE(ReportHas("[ Fail ]"));
}

TEST_P(VerifyParam, RdtRecordFromTheBadBlockTableSetsTheCEMap) {
    CSlotDevice& device = BringToBurnerCode();
    // The record is placed after bring-up, under the slot's lock, so that the check finds it in
    // the bad block table.
    Slot().Locked([&](sim::SimSlot& slot) { return slot.drive.rdtInfoRecord = RdtRecord(0x0007); });
    std::array<std::uint8_t, 64> record{};
    ASSERT_TRUE(device.VerifyParamWithDeviceInfo(1, false, record.data())) << device.m_ErrorMessage;
    EXPECT_EQ(record, RdtRecord(0x0007));
    EXPECT_TRUE(HasLine("   Find RDT Info "));
    EXPECT_TRUE(HasLine("   BBT check sum from RDT:1234 "));
    EXPECT_TRUE(HasLine("   Get CE Map=7 "));
    EXPECT_EQ(device.m_CEMap, 0x0007);
    // The map 0x0007 has three bits set, so the count becomes 3 although the bench drive has 4
    // CEs.
    EXPECT_EQ(device.m_CECount, 3u);
}

// With the second argument true, the RDT record and RDT firmware version come from the drive's
// info block and the bad block table is not read. The block must then stay in m_SectorBuffer.
TEST_P(VerifyParam, FlashCodeDriveKeepsItsInfoBlock) {
    Param("Flash Info", "Flh_Number", "4");
    CSlotDevice& device =
        Start([](sim::SlotConfig& slot) { slot.drive.powerOnCode = sim::CodeState::Flash; });
    std::uint8_t block[512] = {};
    const auto rdt = RdtRecord(0x000F);
    // The record fills bytes 401 to 464 and the version text bytes 492 to 499, so the two do not
    // overlap.
    std::memcpy(block + 401, rdt.data(), rdt.size());
    std::memcpy(block + 492, "1RTDA020", 8);  // taken in swapped pairs
    Slot().Locked([&](sim::SimSlot& slot) {
        slot.drive.infoBlock.Write(0, block, sizeof block);
        return 0;
    });
    ASSERT_TRUE(device.CheckRunningCode(3, 0, 1, "", nullptr));
    std::array<std::uint8_t, 64> record{};
    ASSERT_TRUE(device.VerifyParamWithDeviceInfo(1, true, record.data())) << device.m_ErrorMessage;
    EXPECT_EQ(record, rdt);
    // Each pair of characters is swapped: "1R" "TD" "A0" "20" becomes "R1" "DT" "0A" "02".
    EXPECT_EQ(device.m_RDTFWVersion, "R1DT0A02");
    EXPECT_FALSE(ReportHas("Read RDT Info from BBT"));
    EXPECT_TRUE(HasLine("   Get CE Map=f "));
    // The info block stays for the later steps of the flow, whatever identity reads follow.
    EXPECT_EQ(0, std::memcmp(device.m_SectorBuffer, block, sizeof block));
    // Both forms of the serial number read are tried, since either would break the later steps if
    // it used m_SectorBuffer for its own answer.
    ASSERT_TRUE(device.ReadDeviceSerialNumber(0, 0)) << device.m_ErrorMessage;
    ASSERT_TRUE(device.ReadDeviceSerialNumber(0, 1)) << device.m_ErrorMessage;
    EXPECT_EQ(0, std::memcmp(device.m_SectorBuffer, block, sizeof block));
}

TEST_P(VerifyParam, FlashIdOutsideTheMaskFails) {
    SetFlashIdMaskSource([] { return std::string("FFFFFFFFFFFFFF"); });
    Param("Flash Info", "Flh_ID", "98 3c 98 b3 76 72 09");
    CSlotDevice& device = BringToBurnerCode();
    // The ID changes only after bring-up, so the verify step is the first to meet it. Under the
    // full mask both parts differ: 2C 84 64 3C against 98 3c 98 b3, and A5 00 08 against 76 72 09.
    Slot().Locked([](sim::SimSlot& slot) {
        slot.drive.config.flashId = {0x2C, 0x84, 0x64, 0x3C, 0xA5, 0x00, 0x08, 0x00};
        return 0;
    });
    EXPECT_FALSE(device.VerifyParamWithDeviceInfo(1, false, nullptr));
    EXPECT_EQ(device.m_ErrorCode, "I_D09");
    EXPECT_EQ(device.m_ErrorMessage, "Don't get corrected FlashID.");
    EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : Don't get corrected FlashID."));
}

TEST(FlashIdMask, PartsCompareUnderTheMask) {
    struct Case {
        const char* expected;
        const char* found;
        const char* mask;
        bool high, low;
    };
    // The high part is the first four bytes and the low part the last three. In the second case
    // only b4 against b3 differs, so only the high part fails. In the third the mask has 00 at
    // bytes 3 and 6, which hides both differences. Letter case and spaces in the mask make no
    // difference.
    const Case cases[] = {
        {"98 3c 98 b3 76 72 08", "98 3C 98 B3 76 72 08", "FFFFFFFFFFFFFF", true, true},
        {"98 3c 98 b3 76 72 08", "98 3c 98 b4 76 72 08", "FFFFFFFFFFFFFF", false, true},
        {"98 3c 98 b3 76 72 08", "98 3c 98 b4 76 72 09", "FFFFFF00FFFF00", true, true},
        {"98 3c 98 b3 76 72 08", "2c 84 64 3c a5 00 08", "", true, true},
        {"98 3c 98 b3 76 72 08", "2c 84 64 3c a5 00 08", "00000000000000", true, true},
        {"98 3c 98 b3 76 72 08", "2c 84 64 3c a5 00 08", "FF FF FF FF FF FF FF", false, false},
    };
    for (const Case& c : cases) {
        const MaskedIdParts parts = MaskedIDCompare(c.expected, c.found, c.mask, true);
        EXPECT_EQ(parts.highEqual, c.high) << c.found << " / " << c.mask;
        EXPECT_EQ(parts.lowEqual, c.low) << c.found << " / " << c.mask;
    }
}

// One param.ini value that must make the check fail, with the exact error code and text it has to
// give.
struct SettingCase {
    const char* section;
    const char* key;
    const char* value;
    const char* code;
    const char* message;
};

TEST_P(VerifyParam, EachSettingThatDiffersFailsWithItsText) {
    // Texts are compared exactly, including "Param.ini" for MLC and "param.ini" for SLC_8K. The
    // order of the values varies too: make code and capacity print the device's value first
    // (16384-8192), while the DDR and SATA texts print the setting first (Ini:1024-Get:512).
    const SettingCase cases[] = {
        {"Device Info", "ControllerType", "BR61", "S_D02",
         "param.ini ControllerType Setting Is Incorrect, Not BR6120 : BR61"},
        {"Flash Info", "Flh_Number", "5", "F_D02",
         "Found CE lost on SSD sample(System:4,Scan:4,INI:5) !!!- (Check ScanAllID.txt file)"},
        {"Flash Info", "Flh_Type", "TLC_4K", "S_D03",
         "param.ini Flash Type Setting Is Incorrect, Not Belong To "
         "SLC,SLC_2K,SLC_4K,MLC,MLC_2K,MLC_4K"},
        {"Flash Info", "Flh_Type", "MLC", "M_D10",
         "Device Flash Type Is No Match Param.ini Setting (MLC)"},
        {"Flash Info", "Flh_Type", "SLC_8K", "M_D10",
         "Device Flash Type Is No Match param.ini Setting (SLC_8K)"},
        {"Flash Info", "Flh_MakeCode", "Micron", "M_D12",
         "Flash MakeCode Is Not Match param.ini Setting(0x98-0x2c)"},
        {"Flash Info", "Flh_Capacity", "8192", "M_D11",
         "Device Physical Capacity Is Not Match param.ini Setting(16384-8192)"},
        {"Options", "DDRSize", "5", "D_D01", "Don't set DDRSize parameter on param.ini."},
        {"Options", "DDRSize", " ", "D_D01", "Don't set DDRSize parameter on param.ini."},
        {"Options", "DDRSize", "1024", "D_D01", "Wrong DDR Size.(Ini:1024-Get:512)"},
        {"Device Info", "SATASpeed", "2", "M_D02", "SATA Speed is un-corrected!!! ini:2, Device:3"},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // The old value is kept so that it can be written back at the end of the pass; otherwise
        // the next case would start with two wrong settings and could fail on the earlier one.
        const std::string previous =
            platform::GetProfileString(".\\param.ini", c.section, c.key, "");
        CSlotDevice& device = BringToBurnerCode();
        // Written after bring-up, so only the verify step sees the wrong value.
        Param(c.section, c.key, c.value);
        // EXPECT rather than ASSERT: a mismatch must not leave the loop before the setting is
        // restored.
        EXPECT_FALSE(device.VerifyParamWithDeviceInfo(1, false, nullptr));
        EXPECT_EQ(device.m_ErrorCode, c.code);
        EXPECT_EQ(device.m_ErrorMessage, c.message);
        Param(c.section, c.key, previous);
    }
}

// CHCEMap has 16 bits: with a map set, a matching flash on position 32 lies outside it and is
// not counted.
TEST_P(VerifyParam, CeMapLeavesOutPositionsAboveFifteen) {
    Param("General Info", "CHCEMap", "F");
    // The mask has bits 0 to 3 and bit 32 set, five positions in all. The map F covers only the
    // first four, so the count still agrees with the four configured CEs.
    CSlotDevice& device =
        Start([](sim::SlotConfig& slot) { slot.drive.cePositionMask = 0x10000000Full; });
    ASSERT_TRUE(device.CheckRunningCode(3, 0, 1, "", nullptr)) << device.m_ErrorMessage;
    ASSERT_TRUE(device.DoISPProgramPRAM(false)) << device.m_ErrorMessage;
    EXPECT_TRUE(device.CheckFlashIDAndCEMap(0, 0, 1, 0))
        << device.m_ErrorCode << " " << device.m_ErrorMessage;
    // The table keeps 8 bytes for each position, so position 32 starts at byte 256.
    EXPECT_EQ(device.m_FlashIdTable[8 * 32], 0x98);  // the scan did see position 32
}

TEST_P(VerifyParam, ControllerOfAnotherKindIsUndefined) {
    CSlotDevice& device = BringToBurnerCode();
    // Cleared after bring-up. The setting still names BR6120, so the error code equals that of a
    // wrong ControllerType while the text differs.
    device.m_IsBR6120 = false;
    EXPECT_FALSE(device.VerifyParamWithDeviceInfo(1, false, nullptr));
    EXPECT_EQ(device.m_ErrorCode, "S_D02");
    EXPECT_EQ(device.m_ErrorMessage, "param.ini ControllerType Setting Is un-defined: BR6120");
}

TEST_P(VerifyParam, DynamicCEModeDerivesTheCapacity) {
    Param("Options", "AutoCapacity_DynamicCE_En", "1");
    Param("Flash Info", "Flh_Number", "8");
    Param("Flash Info", "Flh_SingleCE_Capacity", "4096");
    CSlotDevice& device = BringToBurnerCode();
    ASSERT_TRUE(device.VerifyParamWithDeviceInfo(1, false, nullptr)) << device.m_ErrorMessage;
    // The capacity uses the 4 CEs found on the drive, not the 8 configured, which would give
    // 32768. The differing CE number is not an error in this mode.
    EXPECT_EQ(device.m_PhysicalSize, 4u * 4096u);
}

TEST_P(VerifyParam, QCStationChecksTheGoodCardMarks) {
    SetStation("QC");
    Param("Options", "DoBurnInTest", "1");
    CSlotDevice& device =
        Start([](sim::SlotConfig& slot) { slot.drive.powerOnCode = sim::CodeState::Flash; });
    std::uint8_t block[512] = {};
    // The marks are the last byte of the info block, and the message prints it in hex as 01. With
    // burn-in enabled this value is not enough, and the text names the BurnIn stage.
    block[511] = 0x01;
    Slot().Locked([&](sim::SimSlot& slot) {
        slot.drive.infoBlock.Write(0, block, sizeof block);
        return 0;
    });
    ASSERT_TRUE(device.CheckRunningCode(3, 0, 1, "", nullptr));
    EXPECT_FALSE(device.VerifyParamWithDeviceInfo(4, true, nullptr));
    EXPECT_EQ(device.m_ErrorCode, "P_D02");
    EXPECT_EQ(device.m_ErrorMessage,
              "Good Card Mark NOT enable(01), NOT pass (Self_)BurnIn stage!!");
    // The serial number is not read in this flow, so nothing follows the underscore in the dump's
    // name.
    EXPECT_TRUE(Exists("RecordSystemInfoBlock_.Bin"));
}

// The drive's DDR size code is a power of two in MB, computed and printed unsigned in 64 bits.
TEST_P(VerifyParam, DdrSizeOfEveryCodeIsUnsigned) {
    struct Case {
        std::uint8_t code;
        const char* got;
    };
    // Code 10 gives 2^10 = 1024. Codes 31 and 32 cross the signed and unsigned 32-bit limits, 63
    // is the largest that fits in 64 bits, and from 64 on the result stays at 2^64 - 1 instead of
    // wrapping. None of them gives the configured 512, so each case fails and shows its size in
    // the message.
    for (const Case& c : {Case{0, "1"}, Case{10, "1024"}, Case{31, "2147483648"},
                          Case{32, "4294967296"}, Case{63, "9223372036854775808"},
                          Case{64, "18446744073709551615"}, Case{255, "18446744073709551615"}}) {
        SCOPED_TRACE(static_cast<int>(c.code));
        CSlotDevice& device = Start([&](sim::SlotConfig& slot) {
            slot.drive.sysInfoBytes.push_back({3, c.code});
        });
        ASSERT_TRUE(device.CheckRunningCode(3, 0, 1, "", nullptr)) << device.m_ErrorMessage;
        ASSERT_TRUE(device.DoISPProgramPRAM(false)) << device.m_ErrorMessage;
        EXPECT_FALSE(device.VerifyParamWithDeviceInfo(1, false, nullptr));
        EXPECT_EQ(device.m_ErrorCode, "D_D01");
        EXPECT_EQ(device.m_ErrorMessage, std::string("Wrong DDR Size.(Ini:512-Get:") + c.got + ")");
    }
    // An integer setting that would equal the size cut to 32 bits does not match it.
    Param("Options", "DDRSize", "-2147483648");
    // Code 31 gives 2147483648, whose low 32 bits read as a signed number are -2147483648.
    CSlotDevice& device = Start([&](sim::SlotConfig& slot) {
        slot.drive.sysInfoBytes.push_back({3, 31});
    });
    ASSERT_TRUE(device.CheckRunningCode(3, 0, 1, "", nullptr)) << device.m_ErrorMessage;
    ASSERT_TRUE(device.DoISPProgramPRAM(false)) << device.m_ErrorMessage;
    EXPECT_FALSE(device.VerifyParamWithDeviceInfo(1, false, nullptr));
    EXPECT_EQ(device.m_ErrorMessage, "Wrong DDR Size.(Ini:-2147483648-Get:2147483648)");
}

// The system-information dump of a failed mark check is named by the drive's serial number made
// safe for a file name, and a dump that cannot be written leaves the mark's failure as it is.
TEST_P(VerifyParam, GoodCardMarkDumpNeverReplacesTheMarkFailure) {
    SetStation("QC");
    struct Case {
        const char* serial;
        const char* dump;
        bool blocked;  // a folder of the dump's name stands in the way
    };
    // Backslash, colon and dot each become an underscore, so ".." adds two to the one already in
    // the name.
    for (const Case& c : {Case{"AB\\CD:EF", "RecordSystemInfoBlock_AB_CD_EF.Bin", false},
                          Case{"..", "RecordSystemInfoBlock___.Bin", false},
                          Case{"OXB7", "RecordSystemInfoBlock_OXB7.Bin", true}}) {
        SCOPED_TRACE(c.serial);
        if (c.blocked) {
            std::filesystem::create_directories(Root() / c.dump);
        }
        CSlotDevice& device = Start([&](sim::SlotConfig& slot) {
            slot.drive.powerOnCode = sim::CodeState::Flash;
            slot.drive.serialNumber = c.serial;
        });
        ASSERT_TRUE(device.CheckRunningCode(3, 0, 1, "", nullptr));
        // The dump takes its name from m_SerialNumber, so this read has to come before the check.
        // The member keeps the serial number unchanged; only the file name is altered.
        ASSERT_TRUE(device.ReadDeviceSerialNumber(0, 1)) << device.m_ErrorMessage;
        ASSERT_EQ(device.m_SerialNumber, c.serial);
        EXPECT_FALSE(device.VerifyParamWithDeviceInfo(4, true, nullptr));
        EXPECT_EQ(device.m_ErrorCode, "P_D02");
        EXPECT_EQ(device.m_ErrorMessage,
                  "Good Card Mark NOT enable(00), NOT pass PreTest-Init stage!!");
        EXPECT_TRUE(ReportHas("Error Message : Good Card Mark NOT enable(00)"));
        // In the blocked case the path exists but is still the folder, so it is not a regular
        // file.
        EXPECT_EQ(std::filesystem::is_regular_file(Root() / c.dump), !c.blocked);
    }
}

TEST_P(VerifyParam, FlashIdDumpThatCannotBeWrittenLeavesTheFailure) {
    // A folder with the dump's name makes the file impossible to create; the CE count error must
    // still be the one reported.
    std::filesystem::create_directories(Root() / "ScanAllID-1.txt");
    CSlotDevice& device = BringToBurnerCode();
    Param("Flash Info", "Flh_Number", "5");
    EXPECT_FALSE(device.VerifyParamWithDeviceInfo(1, false, nullptr));
    EXPECT_EQ(device.m_ErrorCode, "F_D02");
    EXPECT_EQ(device.m_ErrorMessage,
              "Found CE lost on SSD sample(System:4,Scan:4,INI:5) !!!- (Check ScanAllID.txt file)");
}

// Every CE's flash ID is compared with the configured one under the mask: a CE passes when
// either its masked high part (bytes 0-3) or its masked low part (bytes 4-6) matches; only both
// differing fail. The drive answers 98 3c 98 b3 76 72 08 at every position, as configured; here
// the table's read of position 0 answers with one part changed (the flash scan's read before it
// is let through as it is).
TEST_P(VerifyParam, ACeFlashIdThatDiffersInOneMaskedPartPasses) {
    for (const char* change : {"answer[6]=9", "answer[3]=180"}) {
        SCOPED_TRACE(change);
        SetFlashIdMaskSource([] { return std::string("FFFFFFFFFFFFFF"); });
        CSlotDevice& device = BringToBurnerCode();
        // 152 is 0x98, the value the drive sends anyway, so this rule only uses up the scan's
        // read. The second rule then meets the table's read: 9 replaces 08 in the low part, or 180
        // (0xb4) replaces b3 in the high part. Swapping the two lines would change the wrong read.
        Slot().InjectFault(oxbend_test::ParsedFault("ata:21/14 answer[0]=152 once"));
        Slot().InjectFault(oxbend_test::ParsedFault(std::string("ata:21/14 ") + change + " once"));
        EXPECT_TRUE(device.VerifyParamWithDeviceInfo(1, false, nullptr))
            << device.m_ErrorCode << " " << device.m_ErrorMessage;
        // The table did hold the changed answer.
        EXPECT_NE(device.m_TextTable[0], device.m_TextTable[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, VerifyParam,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
