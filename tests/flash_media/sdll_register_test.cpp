// The register access of the timing-window scan: a write, a read through the hand-over sector,
// the width code and the modes that send nothing.
#include <gtest/gtest.h>

#include "sdll_fixture.h"

namespace {

using sdll_test::Cdb;
using sdll_test::IsVendor;
using sdll_test::SdllScanTest;

// Tests Access4ByteReg from both ends: each test calls it on a started device, then compares the
// device's buffers with the simulated drive's registers or with the recorded commands. Mode 0
// writes and mode 1 reads, and both leave the value at byte 4 of m_SectorBuffer, where ReadLe32
// assembles it low byte first on any host. The drive's registers are reached through
// Slot().Locked.
std::uint32_t ReadLe32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

class SdllRegisterTest : public SdllScanTest {};

TEST_F(SdllRegisterTest, WritesAndReadsAControllerRegister) {
    for (const sim::BenchMode mode : {sim::BenchMode::Tester, sim::BenchMode::Bridge}) {
        CSlotDevice& device = StartDrive(mode);
        ASSERT_TRUE(device.Access4ByteReg(0, 0x04009820, 0xDEADBEEF, 4));
        EXPECT_EQ(ReadLe32(device.m_SectorBuffer), 0x04009820u);
        EXPECT_EQ(ReadLe32(device.m_SectorBuffer + 4), 0xDEADBEEFu);
        EXPECT_EQ(Slot().Locked([](sim::SimSlot& s) { return s.drive.registers[0x04009820]; }),
                  0xDEADBEEFu);

        // Setting the register inside the drive, at another address than the write used, keeps the
        // read from passing on bytes left over in the buffer.
        Slot().Locked([](sim::SimSlot& s) { return s.drive.registers[0x04009A24] = 0x01234567; });
        ASSERT_TRUE(device.Access4ByteReg(1, 0x04009A24, 0, 4));
        EXPECT_EQ(ReadLe32(device.m_SectorBuffer + 4), 0x01234567u);
        EXPECT_EQ(ReadLe32(device.m_TesterPage), 0x04009A24u);  // the address handed over
    }
}

TEST_F(SdllRegisterTest, TheWidthCodeGoesIntoTheCommand) {
    CSlotDevice& device = StartDrive();
    sdll_test::InterposedDevice& recorder = Interpose();
    Slot().Locked([](sim::SimSlot& s) { return s.drive.registers[0x04002180] = 0x11223344; });
    ASSERT_TRUE(device.Access4ByteReg(1, 0x04002180, 0, 2));
    EXPECT_EQ(ReadLe32(device.m_SectorBuffer + 4), 0x3344u);  // the drive reads two bytes
    // A one-byte write replaces the low byte alone: 0xDD goes into 0x11223344, which gives
    // 0x112233DD.
    ASSERT_TRUE(device.Access4ByteReg(0, 0x04002180, 0xAABBCCDD, 1));
    EXPECT_EQ(Slot().Locked([](sim::SimSlot& s) { return s.drive.registers[0x04002180]; }),
              0x112233DDu);
    int reads = 0;
    int writes = 0;
    for (const Cdb& cdb : recorder.Cdbs()) {
        if (IsVendor(cdb, 0x21, 0x61)) {
            EXPECT_EQ(cdb[8], 2);
            ++reads;
        }
        if (IsVendor(cdb, 0x31, 0x60)) {
            EXPECT_EQ(cdb[8], 1);
            ++writes;
        }
    }
    // Without these counts the test would pass even if no command matched and the byte 8 checks
    // never ran.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(writes, 1);
}

TEST_F(SdllRegisterTest, OtherModesSendNothing) {
    CSlotDevice& device = StartDrive();
    sdll_test::InterposedDevice& recorder = Interpose();
    for (const std::uint32_t mode : {2u, 3u, 0xFFFFFFFFu}) {
        // The call reports success although nothing is sent, so a true result alone does not prove
        // a register access.
        EXPECT_TRUE(device.Access4ByteReg(mode, 0x04002180, 5, 4)) << mode;
    }
    EXPECT_TRUE(recorder.Cdbs().empty());
}

}  // namespace
