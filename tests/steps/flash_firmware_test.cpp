// The run firmware into flash, its verification and the microcode download, against the
// simulated controller's firmware store, in both bench modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bring_up_fixture.h"
#include "platform/clock.h"
#include "sim/controller/controller.h"
#include "support/fault_rule_helpers.h"

namespace {

using steps_test::BringUpPramCode;
using steps_test::BringUpTest;

constexpr std::size_t kSeed = 16384;
constexpr std::size_t kChunk = 65536;

class FlashFirmware : public BringUpTest {
protected:
    // The MP image with a normal code of `normalBytes`, byte i = i * 11 + 3 (+ `salt`).
    std::vector<std::uint8_t> StoreFirmware(std::size_t normalBytes, std::uint8_t salt = 0) {
        mpbin::ImageContents contents;
        contents.pramCode = BringUpPramCode(512);
        contents.normalCode.resize(normalBytes);
        for (std::size_t i = 0; i < normalBytes; ++i) {
            contents.normalCode[i] = static_cast<std::uint8_t>(i * 11 + 3 + salt * (i >> 14));
        }
        const std::vector<std::uint8_t> image = mpbin::BuildImage(contents);
        WriteBytesFile("FW/MP/mp.bin", mpbin::SealFile(image, mpbin::kDefaultRestoreConstant));
        m_ImageBytes = image.size();
        return contents.normalCode;
    }

    // A drive that runs its program-RAM (burner) code, ready for the firmware.
    CSlotDevice& StartOnBurner() {
        CSlotDevice& device =
            Start([](sim::SlotConfig& slot) { slot.drive.powerOnCode = sim::CodeState::Burner; });
        return device;
    }

    std::vector<std::uint8_t> FlashCopy() {
        return Slot().Locked([](sim::SimSlot& slot) { return slot.drive.firmware.flash; });
    }

    std::size_t m_ImageBytes = 0;
};

struct Layout {
    std::size_t normalBytes;
    std::size_t chunks;
};

TEST_P(FlashFirmware, SeedChunksAndRestGoIntoFlashAndTheDriveThenRunsFlashCode) {
    const Layout layouts[] = {
        {kSeed, 0},                               // the seed alone: no chunk, no rest
        {kSeed + kChunk, 1},                      // one chunk, no rest
        {kSeed + 2 * kChunk + 3 * 512, 3},        // two chunks and a rest of three sectors
        {kSeed + 2 * kChunk + 3 * 512 + 100, 3},  // a partial last sector is not sent
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.normalBytes);
        std::vector<std::uint8_t> code = StoreFirmware(layout.normalBytes);
        CSlotDevice& device = StartOnBurner();
        ASSERT_TRUE(device.DoSetAPKey(1, 300));
        ASSERT_TRUE(device.DoISPProgramFlash(false, false, ""))
            << device.m_ErrorCode << " " << device.m_ErrorMessage;
        code.resize(code.size() / 512 * 512);
        EXPECT_EQ(FlashCopy(), code);
        EXPECT_TRUE(Slot().Locked([](sim::SimSlot& slot) {
            return slot.drive.code == sim::CodeState::Flash &&
                   slot.drive.firmware.programCount == 1;
        }));
        EXPECT_TRUE(device.m_OnFlashCode);
        EXPECT_TRUE(HasLine("   C:\\FW\\MP\\mp.bin "));
        EXPECT_TRUE(ReportHas("[ Success ] ISP Normal Firmware OK- Total take "));
    }
}

TEST_P(FlashFirmware, SkipFlagWritesItsLineInsteadOfTheRunningCodeCheck) {
    StoreFirmware(kSeed + kChunk);
    CSlotDevice& device = StartOnBurner();
    ASSERT_TRUE(device.DoISPProgramFlash(false, true, "")) << device.m_ErrorMessage;
    const int skip = LineIndex("   Short, skip check running code!! ");
    ASSERT_GE(skip, 0);
    EXPECT_GT(LineIndex(ReportLines().back()), skip);
    EXPECT_FALSE(device.m_OnFlashCode);  // nobody asked
}

TEST_P(FlashFirmware, NormalCodeShorterThanTheSeedIsRefusedBeforeAnySend) {
    StoreFirmware(kSeed - 512);
    CSlotDevice& device = StartOnBurner();
    EXPECT_FALSE(device.DoISPProgramFlash(false, false, ""));
    EXPECT_EQ(device.m_ErrorCode, "S_F06");
    EXPECT_EQ(device.m_ErrorMessage,
              "Normal code of 15872 bytes is shorter than its 32-sector seed !!!");
    EXPECT_FALSE(Slot().Locked([](sim::SimSlot& slot) { return slot.drive.firmware.seeded; }));
    EXPECT_FALSE(device.VerifyFirmwareOnFlash());
    EXPECT_EQ(device.m_ErrorCode, "S_F06");
}

// The controller's verdict after the transfer is read in tester mode only.
TEST_P(FlashFirmware, WrongCrcVerdictFailsInTesterModeOnly) {
    StoreFirmware(kSeed + kChunk + 512);
    CSlotDevice& device = StartOnBurner();
    Slot().InjectFault(oxbend_test::ParsedFault("tester:50/00 answer[14]=0x12 once"));
    const bool passed = device.DoISPProgramFlash(false, false, "");
    if (GetParam() == sim::BenchMode::Bridge) {
        EXPECT_TRUE(passed) << device.m_ErrorMessage;
        return;
    }
    EXPECT_FALSE(passed);
    EXPECT_EQ(device.m_ErrorCode, "I_F0C");
    EXPECT_EQ(device.m_ErrorMessage, "CRC fail after Send_Binfile (LBA Hi=0x12) !!");
    EXPECT_TRUE(
        ReportHas("[ Fail ]  Error Message : CRC fail after Send_Binfile (LBA Hi=0x12) !!"));
    EXPECT_EQ(Slot().Locked([](sim::SimSlot& slot) { return slot.drive.firmware.programCount; }),
              0u);
}

TEST_P(FlashFirmware, CorruptedSectorInChunkThreeFailsWithBothDumps) {
    StoreFirmware(kSeed + 4 * kChunk + 512);
    CSlotDevice& device = StartOnBurner();
    Slot().Locked(
        [](sim::SimSlot& slot) { return slot.drive.firmware.badByte = kSeed + 3 * kChunk + 700; });
    EXPECT_FALSE(device.DoISPProgramFlash(false, false, ""));
    EXPECT_EQ(device.m_ErrorCode, "I_F29");
    EXPECT_EQ(device.m_ErrorMessage, "Compare Flash Code_loop:3 Failed !");
    EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : Compare Flash Code_loop:3 Failed !"));
    const std::string sent = ReadFile("ISPVerify-W.txt");
    const std::string read = ReadFile("ISPVerify-R.txt");
    ASSERT_EQ(sent.size(), kChunk);
    ASSERT_EQ(read.size(), kChunk);
    EXPECT_EQ(static_cast<std::uint8_t>(sent[700] ^ read[700]), 0xFF);
}

TEST_P(FlashFirmware, CorruptedRestFailsWithTheRemainderMessage) {
    StoreFirmware(kSeed + kChunk + 2 * 512);
    CSlotDevice& device = StartOnBurner();
    Slot().Locked(
        [](sim::SimSlot& slot) { return slot.drive.firmware.badByte = kSeed + kChunk + 513; });
    EXPECT_FALSE(device.DoISPProgramFlash(false, false, ""));
    EXPECT_EQ(device.m_ErrorMessage, "Compare Flash Code_remainder Failed !");
    EXPECT_EQ(ReadFile("ISPVerify-R.txt").size(), 1024u);
}

TEST_P(FlashFirmware, TimedOutTransferFailsTheChunkCommand) {
    StoreFirmware(kSeed + 2 * kChunk);
    CSlotDevice& device = StartOnBurner();
    Slot().InjectFault(oxbend_test::ParsedFault("ata:31/82 timeout once"));
    EXPECT_FALSE(device.DoISPProgramFlash(false, false, ""));
    EXPECT_EQ(device.m_ErrorCode, "I_F0C");
    EXPECT_EQ(device.m_ErrorMessage, "issue Vender_Send_Binfile_loop:0 Failed !!");
}

// A seed-only image sends four unlocks up to the jump (seed, programming, header read-back,
// the jump's own), and in tester mode a fifth when the wait after the jump finds the drive
// locked; a harmless rule lets them through, then the unlocks after the jump fail:
// 19 refused calls of five tries each still pass at the 20th call, 20 refused calls fail.
TEST_P(FlashFirmware, UnlockAfterTheJumpIsTriedTwentyTimes) {
    struct Case {
        const char* refusals;
        bool passes;
    };
    for (const Case& c : {Case{"times=95", true}, Case{"always", false}}) {
        SCOPED_TRACE(c.refusals);
        StoreFirmware(kSeed);
        CSlotDevice& device = StartOnBurner();
        const bool tester = GetParam() == sim::BenchMode::Tester;
        Slot().InjectFault(oxbend_test::ParsedFault(tester ? "ata:e0 answer[15]=0 times=5"
                                                           : "ata:e0 answer[15]=0 times=4"));
        Slot().InjectFault(oxbend_test::ParsedFault(std::string("ata:e0 status=2 ") + c.refusals));
        EXPECT_EQ(device.DoISPProgramFlash(false, true, ""), c.passes) << device.m_ErrorMessage;
        if (!c.passes) {
            EXPECT_EQ(device.m_ErrorCode, "I_F01");
            EXPECT_EQ(device.m_ErrorMessage, "ISP-Flash, after ISPJump, AP-Key Failed !!");
        }
    }
}

// After the programming command the step waits 30 seconds for the drive to be ready: a drive
// busy for 29 seconds is waited for, one that does not come back is given up after 30 seconds
// with the time-out's id, not the id of a drive that reported a failed state.
TEST_P(FlashFirmware, ADriveStillBusyThirtySecondsAfterTheProgrammingTimesOut) {
    struct Case {
        std::uint32_t busyMs;
        bool passes;
    };
    for (const Case c : {Case{29000, true}, Case{60000, false}}) {
        SCOPED_TRACE(c.busyMs);
        StoreFirmware(kSeed + kChunk);
        CSlotDevice& device = Start([&c](sim::SlotConfig& slot) {
            slot.drive.powerOnCode = sim::CodeState::Burner;
            slot.drive.programFlashBusyMs = c.busyMs;
        });
        const std::uint64_t before = platform::ThreadVirtualElapsedMs();
        EXPECT_EQ(device.DoISPProgramFlash(false, false, ""), c.passes) << device.m_ErrorMessage;
        const std::uint64_t waited = platform::ThreadVirtualElapsedMs() - before;
        if (c.passes) {
            EXPECT_GE(waited, c.busyMs);
            continue;
        }
        EXPECT_EQ(device.m_ErrorCode, "I_F87");
        EXPECT_EQ(device.m_ErrorMessage,
                  "After issue ISPProgramFlash, polling Device status(d0) TimeOut(30sec) !!");
        EXPECT_TRUE(
            ReportHas("[ Fail ]  Error Message : After issue ISPProgramFlash, polling "
                      "Device status(d0) TimeOut(30sec) !!"));
        // Given up after 30 seconds and a poll, long before the drive would be back.
        EXPECT_GE(waited, 30000u);
        EXPECT_LT(waited, 32000u);
        // Nothing after the wait: no read-back, no jump into the new code.
        EXPECT_EQ(Slot().Locked([](sim::SimSlot& slot) { return slot.drive.jumpCount; }), 0u);
    }
}

// At the stations that run RDT firmware (here ReMP) the running-code check after programming it
// compares no version: the RDT firmware passes whether the version it runs under is the
// configured code version or another.
TEST_P(FlashFirmware, RDTFirmwareAtReMPPassesWhateverTheConfiguredCodeVersion) {
    SetStation("ReMP");
    mpbin::ImageContents contents;
    contents.rdtFirmware = true;
    contents.pramCode = BringUpPramCode(512);
    contents.normalCode.assign(kSeed + kChunk, 0x3C);
    const std::string mark = "FWNMRDT0A100";
    std::copy(mark.begin(), mark.end(), contents.normalCode.begin() + 256);
    WriteBytesFile("FW/RDT/rdt.bin",
                   mpbin::SealFile(mpbin::BuildImage(contents), mpbin::kDefaultRestoreConstant));
    Param("Device Info", "ISP_RDTBINCode", "C:\\FW\\RDT\\rdt.bin");
    for (const char* configured : {"0A100", "0B200"}) {
        SCOPED_TRACE(configured);
        Param("Device Info", "ISP_CodeVersion", configured);
        CSlotDevice& device = StartOnBurner();
        ASSERT_EQ(device.m_StationNumber, 4);
        EXPECT_TRUE(device.DoISPProgramFlash(true, false, ""))
            << device.m_ErrorCode << " " << device.m_ErrorMessage;
        EXPECT_EQ(device.m_StateText, "RDT0A100");
        EXPECT_TRUE(device.m_OnSelfBurnInCode);
        EXPECT_TRUE(ReportHas("[ Success ] ISP RDT Firmware OK- Total take "));
    }
}

TEST_P(FlashFirmware, VerificationPassesOnTheProgrammedFirmwareAndFindsAnOlderOne) {
    StoreFirmware(kSeed + 3 * kChunk + 5 * 512);
    CSlotDevice& device = StartOnBurner();
    ASSERT_TRUE(device.DoISPProgramFlash(false, false, "")) << device.m_ErrorMessage;
    ASSERT_TRUE(device.VerifyFirmwareOnFlash()) << device.m_ErrorMessage;
    EXPECT_TRUE(ReportHas("[ Success ] Verify Firmware code on Flash OK- Total take "));
    EXPECT_EQ(Slot().Locked([](sim::SimSlot& slot) { return slot.drive.firmware.programCount; }),
              1u);

    // The image changes from chunk 1 on: flash holds the older firmware of the same size.
    StoreFirmware(kSeed + 3 * kChunk + 5 * 512, 1);
    EXPECT_FALSE(device.VerifyFirmwareOnFlash());
    EXPECT_EQ(device.m_ErrorCode, "I_F29");
    EXPECT_EQ(device.m_ErrorMessage, "Compare Flash Code_loop:0 Failed !");
    EXPECT_EQ(ReadFile("ISPVerify-W.txt").size(), kChunk);
    EXPECT_EQ(ReadFile("ISPVerify-R.txt").size(), kChunk);
}

TEST_P(FlashFirmware, VerificationOfAnEmptyFlashFailsAtTheHeaderOrTheFirstChunk) {
    StoreFirmware(kSeed + kChunk);
    CSlotDevice& device =
        Start([](sim::SlotConfig& slot) { slot.drive.powerOnCode = sim::CodeState::Flash; });
    EXPECT_FALSE(device.VerifyFirmwareOnFlash());
    EXPECT_EQ(device.m_ErrorCode, "I_F29");
    if (GetParam() == sim::BenchMode::Tester) {
        EXPECT_EQ(device.m_ErrorMessage, "ISPVerifyFlash_compare Header Failed (0xbc)!!");
    } else {
        EXPECT_EQ(device.m_ErrorMessage, "Compare Flash Code_loop:0 Failed !");
    }
}

TEST_P(FlashFirmware, MicrocodeGoesInChunksWithAZeroPaddedLastBlockAndAPowerCycle) {
    // An image of 257 blocks and one byte: two chunks, then two blocks at offset 256.
    const std::size_t pramBytes = BringUpPramCode(512).size();
    StoreFirmware(257 * 512 + 1 - 512 - pramBytes);
    ASSERT_EQ(m_ImageBytes, 257u * 512 + 1);
    CSlotDevice& device =
        Start([](sim::SlotConfig& slot) { slot.drive.powerOnCode = sim::CodeState::Flash; });
    ASSERT_TRUE(device.DoDownloadMicrocode()) << device.m_ErrorMessage;
    const auto blocks =
        Slot().Locked([](sim::SimSlot& slot) { return slot.drive.firmware.microcode; });
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks.at(0).size(), kChunk);
    EXPECT_EQ(blocks.at(128).size(), kChunk);
    ASSERT_EQ(blocks.at(256).size(), 1024u);
    for (std::size_t i = 513; i < 1024; ++i) {
        ASSERT_EQ(blocks.at(256)[i], 0) << i;
    }
    const auto powerEvents =
        Slot().Locked([](sim::SimSlot& slot) { return slot.tester.powerLog.size(); });
    EXPECT_EQ(powerEvents, GetParam() == sim::BenchMode::Tester ? 2u : 0u);
    EXPECT_TRUE(ReportHas("[ Success ] DownLoadMicroCode OK- Total take "));
}

TEST_P(FlashFirmware, MicrocodeTimeOutStopsAtItsChunk) {
    StoreFirmware(kSeed + 2 * kChunk);
    CSlotDevice& device =
        Start([](sim::SlotConfig& slot) { slot.drive.powerOnCode = sim::CodeState::Flash; });
    Slot().InjectFault(oxbend_test::ParsedFault("ata:92 status=2 times=2"));
    Slot().InjectFault(oxbend_test::ParsedFault("ata:92 timeout once"));
    EXPECT_FALSE(device.DoDownloadMicrocode());
    EXPECT_EQ(device.m_ErrorCode, "I_F42");
    EXPECT_EQ(device.m_ErrorMessage, "DownLoadMicroCode Failed, loop-0 !!");
    EXPECT_TRUE(ReportHas("[ Fail ]  Error Message : DownLoadMicroCode Failed, loop-0 !!"));
    EXPECT_EQ(Slot().Locked([](sim::SimSlot& slot) { return slot.tester.powerLog.size(); }), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothModes, FlashFirmware,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
