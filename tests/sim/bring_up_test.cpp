// A simulated drive driven through the command builders alone, in both modes: power-on, the
// unlock key, IDENTIFY, the firmware name of each code state, a register write and read, and the
// program-RAM load with its CRC check.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "sim/controller/controller.h"
#include "support/sim_bench_fixture.h"

namespace {

using sim::BenchMode;
using sim::CodeState;
using sim_test::ReadCardState;
using sim_test::ReadFirmwareName;

void PutLe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t GetLe32(const std::uint8_t* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// A program-RAM image: the 16 KB seed with its section table, then the section data.
struct PramImage {
    struct Section {
        std::uint32_t address;
        std::uint32_t length;
    };
    std::vector<Section> sections;  // index = section number 0-6
    std::vector<std::uint8_t> bytes;

    explicit PramImage(std::vector<Section> table) : sections(std::move(table)) {
        std::uint32_t total = 16384;
        for (const Section& s : sections) {
            total += s.length;
        }
        bytes.resize(total);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
        }
        std::memset(bytes.data(), 0, 16384);
        for (std::size_t i = 0; i < sections.size(); ++i) {
            PutLe32(&bytes[8 * i], sections[i].address);
            PutLe32(&bytes[8 * i + 4], sections[i].length);
        }
    }
    std::uint32_t DataOffset(std::size_t section) const {
        std::uint32_t offset = 16384;
        for (std::size_t i = 0; i < section; ++i) {
            offset += sections[i].length;
        }
        return offset;
    }
};

class BringUp : public ::testing::TestWithParam<BenchMode> {
protected:
    void SetUp() override {
        bench = sim::Bench::Create(sim_test::OneSlotBench(GetParam()));
        mode.emplace(*bench);
        command.emplace(sim_test::DriveNumber(*bench, 1), sim_test::LinkModeOf(*bench));
    }
    std::shared_ptr<sim::SimSlot> Slot() { return bench->Slot(1); }

    bool Unlock() { return command->SetAPKey(true) == 1; }

    bool SetParameter(std::uint32_t address, std::uint32_t bytes) {
        std::uint8_t sector[512] = {};
        PutLe32(sector, address);
        PutLe32(sector + 4, bytes);
        return Unlock() && command->DirectWriteSRAM(sector, 1, 0, 0);
    }

    std::uint32_t CheckCrc(std::uint32_t address, std::uint32_t bytes) {
        std::uint8_t answer[512] = {};
        EXPECT_TRUE(SetParameter(address, bytes));
        EXPECT_TRUE(Unlock() && command->Vender_Check_CRC(answer, 1));
        return GetLe32(answer + 8);
    }

    // Sends a section in 64 KB chunks and a remainder, as the PRAM step does.
    void ProgramSection(PramImage& image, std::size_t index) {
        const auto [address, length] = image.sections[index];
        std::uint8_t* data = image.bytes.data() + image.DataOffset(index);
        for (std::uint32_t done = 0; done < length; done += 65536) {
            const std::uint32_t piece = std::min<std::uint32_t>(65536, length - done);
            ASSERT_TRUE(SetParameter(address + done, piece));
            ASSERT_TRUE(Unlock() && command->ISPProgramPRAM(data + done, piece / 512, true));
        }
    }

    std::uint32_t ReadRegister(std::uint32_t address) {
        std::uint8_t block[512] = {};
        PutLe32(block, address);
        EXPECT_TRUE(Unlock() && command->DirectWriteSRAM(block, 1, 0, 0x33));
        std::uint8_t answer[512] = {};
        EXPECT_TRUE(Unlock() && command->Read4ByteReg(answer, 4));
        return GetLe32(answer + 4);
    }

    bool WriteRegister(std::uint32_t address, std::uint32_t value, std::uint8_t width) {
        std::uint8_t block[512] = {};
        PutLe32(block, address);
        PutLe32(block + 4, value);
        return Unlock() && command->Write4ByteReg(block, width);
    }

    void RestartInto(CodeState code) {
        Slot()->Locked([&](sim::SimSlot& slot) { slot.drive.flashBootCode = code; });
        ASSERT_TRUE(Unlock());
        ASSERT_TRUE(command->ResetCard());
    }

    platform::VirtualTimeScope virtualTime;
    std::unique_ptr<sim::Bench> bench;
    std::optional<sim_test::MapScope> mode;
    std::optional<CTesterCommand> command;
};

TEST_P(BringUp, PowerOnUnlockAndIdentify) {
    const BenchMode benchMode = GetParam();
    if (benchMode == BenchMode::Tester) {
        ASSERT_TRUE(command->PowerOnOff(0, 48, 0, 0));
        EXPECT_EQ(ReadCardState(*command, benchMode), 0x00);
        ASSERT_TRUE(command->PowerOnOff(1, 53, 1, 1));
        const auto log = Slot()->Locked([](sim::SimSlot& s) { return s.tester.powerLog; });
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1].action, 1);
        EXPECT_EQ(log[1].delay, 53);
        EXPECT_EQ(log[1].voltageSelect, 1);
        EXPECT_EQ(log[1].switchBoard, 1);
    }
    // Locked after power-on: the vendor commands are refused until the key arrives.
    EXPECT_EQ(ReadCardState(*command, benchMode), 0x51);
    std::uint8_t info[512];
    EXPECT_FALSE(command->GetSystemInfo(info, 1));
    ASSERT_EQ(command->SetAPKey(true), 1u);
    EXPECT_EQ(ReadCardState(*command, benchMode), 0x50);
    EXPECT_TRUE(command->GetSystemInfo(info, 1));
    EXPECT_EQ(info[0], 4);  // CE count

    std::uint8_t identify[512] = {};
    ASSERT_TRUE(command->IdentifyDevice(identify));
    EXPECT_EQ(sim_test::AtaString(identify, 10, 10), "OXB0000000001       ");
    EXPECT_EQ(sim_test::AtaString(identify, 27, 2), "VL00");  // boot-code model
    // The last CDB is the bridge's SAT form, or the tester's tunnel.
    std::uint8_t sent[16];
    std::uint32_t osError = 99;
    command->GetLastAPCommand(sent, osError);
    EXPECT_EQ(osError, 0u);
    EXPECT_EQ(sent[0], benchMode == BenchMode::Bridge ? 0xA1 : 0x08);
}

TEST_P(BringUp, WrongKeyLeavesTheVendorModeLocked) {
    Slot()->Locked([](sim::SimSlot& slot) { slot.drive.handshake.key[4] ^= 0x01; });
    const std::uint32_t result = command->SetAPKey(true);
    // The tester's answer lacks the acknowledgement; a bridge gives none to compare.
    EXPECT_EQ(result, GetParam() == BenchMode::Tester ? 2u : 1u);
    EXPECT_EQ(ReadCardState(*command, GetParam()), 0x51);
}

TEST_P(BringUp, FirmwareNameOfEachCodeState) {
    const BenchMode benchMode = GetParam();
    EXPECT_EQ(ReadFirmwareName(*command, benchMode), "SBR0A100");
    RestartInto(CodeState::Flash);
    EXPECT_EQ(ReadFirmwareName(*command, benchMode), "SBF0A100");
    RestartInto(CodeState::SelfBurnIn);
    EXPECT_EQ(ReadFirmwareName(*command, benchMode), "SBS0A100");
    std::uint8_t record[16] = {};
    ASSERT_TRUE(command->CardDetect(record, 16));
    if (benchMode == BenchMode::Tester) {
        EXPECT_EQ(record[8], 0xD0);  // busy, with the self burn-in mark
        EXPECT_EQ(record[12], 0xAB);
        EXPECT_EQ(record[13], 0xCD);
    } else {
        EXPECT_EQ(record[13], 0xD0);
        EXPECT_EQ(record[7], 0xAB);
    }
    // The force-boot register sends the next jump to the boot code.
    RestartInto(CodeState::Flash);
    ASSERT_TRUE(WriteRegister(sim::kRegisterForceBoot, 2, 1));
    ASSERT_TRUE(Unlock() && command->JumpToBoot());
    EXPECT_EQ(ReadFirmwareName(*command, benchMode), "SBR0A100");
}

TEST_P(BringUp, RegisterWriteAndRead) {
    EXPECT_EQ((ReadRegister(sim::kRegisterIcVersion) >> 16) & 3, 2u);  // BR6120
    ASSERT_TRUE(WriteRegister(sim::kRegisterAccessEnable, 0x12345603, 4));
    EXPECT_EQ(ReadRegister(sim::kRegisterAccessEnable), 0x12345603u);
    ASSERT_TRUE(WriteRegister(sim::kRegisterAccessEnable, 0xFFFFFF00, 1));  // width 1: low byte
    EXPECT_EQ(ReadRegister(sim::kRegisterAccessEnable), 0x12345600u);
}

TEST_P(BringUp, ProgramRamWithCrcCheckThenBurnerCode) {
    const BenchMode benchMode = GetParam();
    // Section 0: one chunk and a one-sector remainder; 1 absent; 2 small; 6 the ICCM/DCCM.
    PramImage image(
        {{0x00100000, 66048}, {0, 0}, {0x00200000, 1024}, {0, 0}, {0, 0}, {0, 0}, {0, 66048}});
    ASSERT_TRUE(Unlock() && command->Vender_Send_Seed(image.bytes.data(), 32));
    ProgramSection(image, 0);
    // A section that has not fully arrived fails its check.
    EXPECT_NE(CheckCrc(0x00200000, 1024), 0x55AA55AAu);
    ProgramSection(image, 2);
    EXPECT_EQ(CheckCrc(0x00100000, 66048), 0x55AA55AAu);
    EXPECT_EQ(CheckCrc(0x00200000, 1024), 0x55AA55AAu);
    EXPECT_NE(CheckCrc(0x00200000, 512), 0x55AA55AAu);  // not a section of the seed

    ASSERT_TRUE(Unlock() && command->JumpToBoot());
    EXPECT_EQ(ReadFirmwareName(*command, benchMode), "SBB0A100");

    std::uint8_t* iccm = image.bytes.data() + image.DataOffset(6);
    ASSERT_TRUE(Unlock() && command->ISPProgramPRAM_ICode(iccm, 128, 0, 0));
    ASSERT_TRUE(Unlock() && command->ISPProgramPRAM_ICode(iccm + 65536, 1, 1, 1));
    EXPECT_TRUE(Unlock() && command->ISPVerifyPRAM_ICode(iccm, 128, 0));
    EXPECT_TRUE(Unlock() && command->ISPVerifyPRAM_ICode(iccm + 65536, 1, 1));
    iccm[65536 + 10] ^= 0xFF;
    EXPECT_FALSE(Unlock() && command->ISPVerifyPRAM_ICode(iccm + 65536, 1, 1));
    EXPECT_TRUE(Slot()->Locked([](sim::SimSlot& s) { return s.drive.pramLoad.iccmComplete; }));
}

TEST_P(BringUp, JumpWithoutACompleteLoadStartsFromFlash) {
    PramImage image({{0x00100000, 65536}});
    ASSERT_TRUE(Unlock() && command->Vender_Send_Seed(image.bytes.data(), 32));
    ASSERT_TRUE(Unlock() && command->JumpToBoot());
    EXPECT_EQ(ReadFirmwareName(*command, GetParam()), "SBR0A100");
    std::uint8_t chunk[512] = {};
    EXPECT_FALSE(Unlock() && command->ISPProgramPRAM_ICode(chunk, 1, 0, 1));  // no burner code
}

// Record bytes 5 and 7 are the tester's detect state and pending flag; behind a bridge the same
// positions are the drive's sector count and LBA low, which each start of its code posts as 1
// and 0; a command without a count of its own leaves the count, so a present drive reads as
// present between commands too.
TEST_P(BringUp, CardDetectPositionsAfterStartsAndCommands) {
    const auto detect = [&] {
        std::uint8_t record[16] = {};
        EXPECT_TRUE(command->CardDetect(record, sizeof record));
        return std::pair<int, int>(record[5], record[7]);
    };
    EXPECT_EQ(detect(), std::pair(1, 0)) << "after power-on";
    ASSERT_EQ(command->SetAPKey(true), 1u);
    EXPECT_EQ(detect(), std::pair(1, 0)) << "after the key, which names no output";
    std::uint8_t identify[512] = {};
    ASSERT_TRUE(command->IdentifyDevice(identify));
    EXPECT_EQ(detect(), std::pair(1, 0)) << "after IDENTIFY";
    ASSERT_TRUE(Unlock() && command->JumpToBoot());
    EXPECT_EQ(detect(), std::pair(1, 0)) << "after a jump";
    ASSERT_TRUE(Unlock() && command->ResetCard());
    EXPECT_EQ(detect(), std::pair(1, 0)) << "after a reset";
}

INSTANTIATE_TEST_SUITE_P(Modes, BringUp, ::testing::Values(BenchMode::Tester, BenchMode::Bridge),
                         sim_test::ModeName);

}  // namespace
