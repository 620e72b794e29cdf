// Reading bench files: the keys, the defaults section, the refusals, and the sample benches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/device_io.h"
#include "platform/win_path.h"
#include "sim/bench.h"
#include "sim/bench_file.h"
#include "support/source_tree_helpers.h"
#include "support/station_folder_fixture.h"

namespace {

namespace fs = std::filesystem;

// Each test writes bench text into a temporary folder, or points at a sample bench, and passes the
// path to the bench loader. A load that works yields a bench whose parsed slot settings are then
// read back. One that is refused yields a null or false result and leaves its reason in the
// caller's error string, which the tests match by fragment rather than in full. Two tests go on to
// open a device path, since a loaded bench also decides what the platform's device calls answer.
class BenchFile : public ::testing::Test {
protected:
    // The unnamed stream is destroyed at the end of its statement, so the text is flushed and the
    // file closed before the path goes to a reader. Writing to the same name again replaces the
    // earlier content, which lets a loop reuse the default name for case after case.
    std::string Write(const std::string& text, const std::string& name = "bench.ini") {
        const fs::path path = m_Folder.Path() / name;
        std::ofstream(path) << text;
        return path.string();
    }

    oxbend_test::StationFolder m_Folder{false};
};

TEST_F(BenchFile, ReadsEveryPartOfASlot) {
    const std::string path = Write(
        "[Bench]\nMode=Tester\nSeed=9\n"
        "[Defaults]\nCEs=2\nTesterKind=3\n"
        "[Slot 2]\nTesterNumber=12\nDisk=7\nTesterFW=3.0A\nCalibrationRaw=0x44\nPowerShort=3V3\n"
        "FlashID=2c 64 44 4b a9 00 00 01\nCEPositions=0,2\nBlocksPerCE=100\nCellType=MLC\n"
        "Serial=SN42\nCodeState=SelfBurnIn\nFactoryBadBlocks=0:5 1:99\nOpenError=2\n"
        "StuckCardState=0xD0\nProgramFlashBusyMs=40000\nFault1=ata:EC status=2 once\n"
        "Fault2=tester:50/00 oserror=31 always\n");
    std::string error;
    const auto bench = sim::Bench::Load(path, &error);
    ASSERT_NE(bench, nullptr) << error;
    EXPECT_EQ(bench->Config().seed, 9u);
    // The lookup goes by the number in the section header, not by position: the file describes a
    // single slot, and it is number 2.
    const auto slot = bench->Slot(2);
    ASSERT_NE(slot, nullptr);
    const sim::SlotConfig& c = slot->config;
    EXPECT_EQ(c.tester.kind, 3);  // from the defaults
    EXPECT_EQ(c.tester.number, 12);
    EXPECT_EQ(bench->DevicePath(2), "\\\\.\\PhysicalDrive7");
    EXPECT_EQ(c.tester.fwMajor, 3);
    // The part of TesterFW after the dot is read as hexadecimal, so 3.0A gives major 3 and minor
    // 10.
    EXPECT_EQ(c.tester.fwMinor, 0x0A);
    EXPECT_EQ(c.tester.calibrationRaw, std::optional<std::uint16_t>(0x44));
    EXPECT_FALSE(c.tester.short5V);
    EXPECT_TRUE(c.tester.short3V3);
    EXPECT_EQ(c.drive.flashId[0], 0x2C);
    EXPECT_EQ(c.drive.flashId[7], 0x01);
    // Each listed position sets one bit: 0 and 2 give 1 + 4 = 5.
    EXPECT_EQ(c.drive.cePositionMask, 0x5u);
    EXPECT_EQ(c.drive.geometry.ceCount, 2u);
    EXPECT_EQ(c.drive.geometry.cellType, sim::CellType::MLC);
    EXPECT_EQ(c.drive.serialNumber, "SN42");
    EXPECT_EQ(c.drive.powerOnCode, sim::CodeState::SelfBurnIn);
    EXPECT_EQ(c.drive.factoryBadBlocks, (std::vector<sim::BadBlock>{{0, 5}, {1, 99}}));
    EXPECT_EQ(c.openError, 2u);
    EXPECT_EQ(c.stuckCardState, std::optional<std::uint8_t>(0xD0));
    EXPECT_EQ(c.drive.programFlashBusyMs, 40000u);
    ASSERT_EQ(c.faults.size(), 2u);
    // Fault2 ends in "always", which is kept as -1 instead of a count of uses left.
    EXPECT_EQ(c.faults[1].remaining, -1);
    // The open fault reaches the device I/O stand-in.
    EXPECT_EQ(platform::OpenDevice("\\\\.\\PhysicalDrive7"), platform::kInvalidDeviceHandle);
    // The slot's OpenError=2 comes back as the OS error of the failed open. Read it right after
    // that call, before another device call can replace it.
    EXPECT_EQ(platform::GetLastOsError(), 2u);
}

TEST_F(BenchFile, RefusesBadEntries) {
    // The reasons spell keys in lower case because the reader reports them that way: CEz in the
    // file is named "cez" in the message.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"[Bench]\nMode=Serial\n[Slot 1]\n", "Mode"},
        {"[Bench]\nMode=Tester\n[Slot 1]\nCEz=4\n", "unknown key \"cez\""},
        {"[Slot 1]\nCEs=four\n", "bad value"},
        {"[Slot 1]\nFlashID=98 3C\n", "flashid"},
        {"[Slot 1]\nFault1=ata:EC explode\n", "unknown fault action"},
        {"[Slot 1]\nFault1=ata:ZZ status=2\n", "unknown fault target"},
        {"[Slot 1]\nFault2=ata:EC status=0\n", "fault2: fault status must be 1 to 255"},
        {"[Slot 1]\nTesterFW=3.8\n", "testerfw"},
        {"[Slot 1]\nDisk=3\n[Slot 2]\nDisk=3\n", "one device path"},
        {"[Slot 1]\n[Slots]\n", "unknown section"},
        {"[Bench]\nMode=Bridge\n", "describes no slot"},
        // Numbers out of range, however long, are refused with the key and its range.
        {"[Bench]\nSeed=99999999999999999999\n[Slot 1]\n",
         "bad value \"99999999999999999999\" for seed: a number from 0 to 4294967295"},
        {"[Slot 1]\nCEs=123456789012345678901234\n", "for ces: a number from 1 to 64"},
        {"[Slot 1]\nCEs=65\n", "for ces: a number from 1 to 64"},
        {"[Slot 1]\nBlocksPerCE=4294967295\n", "for blocksperce: a number from 1 to 65536"},
        {"[Slot 1]\nBlocksPerCE=0\n", "for blocksperce: a number from 1 to 65536"},
        {"[Slot 1]\nPageSize=100\n", "for pagesize: a number from 512 to 65536"},
        {"[Slot 1]\nPoweronBusyMs=0x10000000000000000\n",
         "for poweronbusyms: a number from 0 to 4294967295"},
        {"[Slot 1]\nTesterKind=256\n", "for testerkind: a number from 0 to 255"},
        {"[Slot 1]\nStuckCardState=99999999999999999999\n",
         "for stuckcardstate: a number from 0 to 255"},
        {"[Slot 1]\nFactoryBadBlocks=0:99999999999999999999\n", "factorybadblocks"},
        {"[Slot 1]\nCEPositions=99999999999999999999\n", "cepositions"},
        {"[Slot 99999999999999999999]\n", "unknown section"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case keeps the reason of an earlier refusal from satisfying this
        // one.
        std::string error;
        EXPECT_FALSE(sim::ReadBenchFile(platform::ToWindowsPath(Write(c.text)), &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
    }
}

// A bench file with no section is called what it is.
TEST_F(BenchFile, AFileWithoutAnySectionIsNamedForWhatItIs) {
    const fs::path folder = m_Folder.Path() / "folder.ini";
    // The text holds zero bytes, so the string built from it below needs an explicit length. A
    // plain conversion from the pointer would stop at the first zero, and the - 1 drops the
    // literal's own terminator.
    static constexpr char kGarbage[] = "\177ELF\x02\x01\0\0 garbage; ]] == \n";
    fs::create_directory(folder);
    // The files are all written while this table is built, before the first load, so each needs
    // its own name. With the default name they would overwrite one another.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {(m_Folder.Path() / "missing.ini").string(), "is missing"},
        {Write("", "empty.ini"), "is empty"},
        {Write(" \r\n\t\n", "blank.ini"), "is empty"},
        {folder.string(), "is a folder, not a file"},
        {Write(std::string(kGarbage, sizeof kGarbage - 1), "garbage.ini"),
         "is not a bench file: it has no [Bench] or [Slot n] section"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(sim::Bench::Load(c.path, &error), nullptr) << c.path;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the prefix.
        EXPECT_EQ(error.rfind("bench file ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << " gave: " << error;
    }
}

TEST_F(BenchFile, SampleBenchesLoadAndTheEnvironmentPicksOne) {
    const fs::path samples = oxbend_test::SourceFolder() / "station" / "bench";
    for (const char* name : {"bridge_8_slots.ini", "tester_4_slots.ini"}) {
        std::string error;
        EXPECT_NE(sim::Bench::Load((samples / name).string(), &error), nullptr) << name << error;
    }
    ::setenv(sim::kBenchEnvironmentVariable, (samples / "bridge_8_slots.ini").c_str(), 1);
    const auto bench = sim::LoadBenchFromEnvironment();
    ::unsetenv(sim::kBenchEnvironmentVariable);
    // This check can end the test early, so it comes after the variable is cleared. Otherwise a
    // failed load would leave the variable set for later tests in the same process.
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(bench->Mode(), sim::BenchMode::Bridge);
    EXPECT_EQ(bench->Slots().size(), 8u);
    EXPECT_EQ(bench->DevicePath(3),
              "\\\\?\\USBSTOR#DISK&VEN_OXBEND&PROD_USB_SATA_BRIDGE&REV_0100#1-3:1.0&0#"
              "{53f56307-b6bf-11d0-94f2-00a0c91efb8b}");
    // The variable is already unset here, yet the open succeeds: the bench object held by this
    // test answers for the path.
    const platform::DeviceHandle handle = platform::OpenDevice(bench->DevicePath(3));
    EXPECT_NE(handle, platform::kInvalidDeviceHandle);
    platform::CloseDevice(handle);
    EXPECT_EQ(sim::LoadBenchFromEnvironment(), nullptr);  // unset: real devices
}

}  // namespace
