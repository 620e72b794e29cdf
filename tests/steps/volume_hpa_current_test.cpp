// The drive volume lock, the HPA step and the current check, against the simulated bench.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/volume_lock.h"
#include "steps_fixture.h"
#include "support/fault_rule_helpers.h"
#include "tester_link/link_globals.h"

namespace {

using steps_test::StepsTest;

class VolumeLockTest : public StepsTest {
protected:
    // Registered volumes live in the platform layer, outside the fixture, so they must be removed
    // here or the next test would find them.
    void TearDown() override {
        platform::UnregisterAllVolumes();
        StepsTest::TearDown();
    }
    platform::SimulatedVolumeState State(char letter) {
        platform::SimulatedVolumeState state;
        // EXPECT lets this helper return a value; a failed lookup marks the test as failed but
        // does not stop it.
        EXPECT_TRUE(platform::InspectVolume(letter, state));
        return state;
    }
};

TEST_F(VolumeLockTest, FindsTheLowestLetterOfTheDiskSkippingAToCAndCdRoms) {
    StartBench();  // disk number 41
    platform::RegisterVolume('C', {41});
    platform::RegisterVolume('D', {41, platform::DriveType::kCdRom});
    platform::RegisterVolume('E', {7});
    platform::RegisterVolume('F', {41, platform::DriveType::kFixed, false});  // cannot be opened
    platform::RegisterVolume('G', {41});
    platform::RegisterVolume('H', {41});
    char letter = 0;
    // C and D are on disk 41 but are passed over without being opened, E is on another disk, and F
    // cannot be opened. G is the first match, and the search stops there, so H is not opened
    // either.
    ASSERT_TRUE(m_Device->FindDriveLetterByDeviceNumber(platform::GetLogicalDrives(), 41, letter));
    EXPECT_EQ(letter, 'G');
    EXPECT_EQ(State('C').openCount, 0u);
    EXPECT_EQ(State('D').openCount, 0u);
    EXPECT_EQ(State('H').openCount, 0u);
    EXPECT_EQ(State('G').openHandles, 0u);  // the query closes at once
    // No registered volume is on disk 9, so the search fails.
    EXPECT_FALSE(m_Device->FindDriveLetterByDeviceNumber(platform::GetLogicalDrives(), 9, letter));
}

TEST_F(VolumeLockTest, LockAndUnlockTheSlotsVolume) {
    for (const auto mode : {sim::BenchMode::Tester, sim::BenchMode::Bridge}) {
        StartBench(mode);
        // Volumes are registered afresh in each pass, so the bridge pass does not inherit the
        // tester pass's dismount count and the expected 1 holds for both.
        platform::UnregisterAllVolumes();
        platform::RegisterVolume('E', {41});
        ASSERT_TRUE(m_Device->LockDriveVolume());
        EXPECT_TRUE(State('E').locked);
        EXPECT_NE(m_Device->m_VolumeHandle, platform::kInvalidVolumeHandle);
        ASSERT_TRUE(m_Device->UnlockDriveVolume());
        EXPECT_FALSE(State('E').locked);
        EXPECT_EQ(State('E').dismountCount, 1u);
        EXPECT_EQ(State('E').openHandles, 0u);
        // The first unlock gave up the kept handle, so a second one has nothing to release and
        // reports failure.
        EXPECT_FALSE(m_Device->UnlockDriveVolume());  // nothing kept any more
    }
}

TEST_F(VolumeLockTest, DiskWithoutALockableVolumeIsNotLocked) {
    StartBench();
    platform::RegisterVolume('C', {41});
    // C is on the right disk, but it is never a candidate, so there is nothing to lock.
    EXPECT_FALSE(m_Device->LockDriveVolume());
    platform::RegisterVolume('E', {41, platform::DriveType::kFixed, true, false});  // in use
    // E can be opened but refuses the lock. The handle opened for the attempt must be closed again
    // and must not be kept in m_VolumeHandle.
    EXPECT_FALSE(m_Device->LockDriveVolume());
    EXPECT_EQ(m_Device->m_VolumeHandle, platform::kInvalidVolumeHandle);
    EXPECT_EQ(State('E').openHandles, 0u);
    EXPECT_FALSE(m_Device->UnlockDriveVolume());
}

TEST_F(VolumeLockTest, TesterModeUsesThePhysicalDriveNotAnotherSlotsMapEntry) {
    StartBench();  // tester mode, disk 41
    // A mapping list left from bridge mode whose entry 41 - 1 would be someone else's disk.
    RefillRootDevice([](ROOT_Device& root) {
        std::memset(&root, 0, sizeof root);
        root.MapCount = 0;
    });
    platform::RegisterVolume('E', {41});
    // With the list empty, success shows that tester mode finds E by disk number 41 alone.
    EXPECT_TRUE(m_Device->LockDriveVolume());
    EXPECT_TRUE(m_Device->UnlockDriveVolume());
}

TEST_F(VolumeLockTest, ClosingTheHandleReleasesTheLock) {
    StartBench();
    platform::RegisterVolume('E', {41});
    ASSERT_TRUE(m_Device->LockDriveVolume());
    platform::CloseVolume(m_Device->m_VolumeHandle);
    // The close above bypasses UnlockDriveVolume, so the test clears the kept handle itself before
    // the device locks again.
    m_Device->m_VolumeHandle = platform::kInvalidVolumeHandle;
    EXPECT_FALSE(State('E').locked);
    ASSERT_TRUE(m_Device->LockDriveVolume());  // a new lock is possible
    EXPECT_TRUE(m_Device->UnlockDriveVolume());
}

class HpaCurrentTest : public StepsTest {};

TEST_F(HpaCurrentTest, EnableHpaSetsAndChecksTheMaximumAddress) {
    StartBench();
    // The argument is the last address, not a count: 999999 leaves 1000000 sectors, numbered from
    // 0.
    const std::uint32_t maxLba = 1000000 - 1;
    ASSERT_TRUE(m_Device->EnableHPA(maxLba)) << m_Device->m_ErrorMessage;
    EXPECT_EQ(m_Device->m_LogicalSize_Sectors, 1000000u);
    EXPECT_NE(Report().find("[ Success ] Enable HPA Pass."), std::string::npos);

    // Each fault is used up by the next EnableHPA call, so the two failures do not mix: first the
    // native maximum read fails, then the IDENTIFY.
    Slot().InjectFault(oxbend_test::ParsedFault("ata:F8 status=2 once"));
    EXPECT_FALSE(m_Device->EnableHPA(maxLba));
    EXPECT_EQ(m_Device->m_ErrorCode, "I_x97");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Issue READ_NATIVE_MAX_ADDRESS command Failed !!");
    Slot().InjectFault(oxbend_test::ParsedFault("ata:EC status=2 once"));
    EXPECT_FALSE(m_Device->EnableHPA(maxLba));
    EXPECT_EQ(m_Device->m_ErrorCode, "I_P06");
}

TEST_F(HpaCurrentTest, RefusedOrMisreportedMaximumFails) {
    StartBench();
    // Beyond the native maximum: the drive refuses the command.
    EXPECT_FALSE(m_Device->EnableHPA(0x0FFFFFF0u));
    EXPECT_EQ(m_Device->m_ErrorMessage, "Issue SET_MAX_ADDRESS command Failed !!");
    // An IDENTIFY after the set that reports another size.
    Slot().InjectFault(oxbend_test::ParsedFault("ata:EC answer[121]=0x20 always"));
    // Address 4095 means 4096 sectors, 0x1000, so byte 121 of the IDENTIFY data, the second byte
    // of the sector count, should be 0x10. With 0x20 there the drive reports 0x2000 = 8192
    // sectors, and the check after the set command fails.
    EXPECT_FALSE(m_Device->EnableHPA(4095));
    EXPECT_EQ(m_Device->m_ErrorMessage, "HPA Enable Failed !!");
}

TEST_F(HpaCurrentTest, CurrentAgainstTheLimit) {
    struct Row {
        const char* maxCurrent;  // nullptr: key missing
        std::int32_t kind;
        bool passes;
    };
    // The row without the key has to come first, because nothing in the loop removes MaxCurrent
    // once it is set. A missing limit passes, and a limit of 1 mA is exceeded for kind 0 but not
    // applied for kind 1.
    for (const Row& row : std::vector<Row>{{nullptr, 0, true}, {"1", 0, false}, {"1", 1, true}}) {
        if (row.maxCurrent != nullptr) {
            SetParam("General Info", "MaxCurrent", row.maxCurrent);
        }
        StartBench();
        m_Device->m_RecordStandbyCurrent = true;
        m_Device->m_StandbyStatistics = true;
        double measured = 0;
        // Measured separately so that the texts can be compared with a real number; this relies on
        // the bench giving the same current again inside the check.
        ASSERT_TRUE(m_Device->MeasureCardCurrent(measured));
        EXPECT_EQ(m_Device->CheckDeviceCurrent(row.kind), row.passes);
        // The text is filled in for every row, whether the check passes or fails.
        EXPECT_EQ(m_Device->m_StandbyCurrentText, platform::Format("%.2f", measured));
        const std::string report = Report();
        if (!row.passes) {
            EXPECT_EQ(m_Device->m_ErrorCode, "M_I16");
            EXPECT_EQ(m_Device->m_ErrorMessage,
                      platform::Format("Device Normal mode Current Over Spec Current, Current= "
                                       "%.2f mA (setting= 1 mA)",
                                       measured));
        } else {
            // Among the passing rows, the normal mode line is written for kind 0 even without a
            // limit, and is absent for kind 1.
            EXPECT_EQ(report.find("Check Device Normal mode Current=") != std::string::npos,
                      row.kind == 0);
        }
    }
}

}  // namespace
