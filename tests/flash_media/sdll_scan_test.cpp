// The timing-window scan end to end on the simulated bench: the commands it sends, the report
// and log it writes, and the duty and windows it finds against what the bench file set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "flash_media/sdll_windows.h"
#include "platform/profile.h"
#include "scan_bad_fixture.h"
#include "sdll_fixture.h"
#include "sim/bench_file.h"
#include "support/fault_rule_helpers.h"

namespace {

using sdll_test::Cdb;
using sdll_test::IsKey;
using sdll_test::IsVendor;
using sdll_test::SdllScanTest;

using scan_bad_test::Plain;

std::string Hex(const Cdb& cdb) {
    std::string text;
    for (int i = 0; i < 12; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", cdb[i]);
        text += byte;
    }
    return text;
}

// The first 12 CDB bytes of every recorded command of one vendor sub-command.
std::vector<std::string> CdbsOf(const std::vector<Cdb>& cdbs, std::uint8_t command,
                                std::uint8_t sub) {
    std::vector<std::string> found;
    for (const Cdb& cdb : cdbs) {
        if (IsVendor(cdb, command, sub)) {
            found.push_back(Hex(cdb));
        }
    }
    return found;
}

TEST_F(SdllScanTest, ScansTheDefaultDutyAndKeepsItsResults) {
    CSlotDevice& device = StartDrive();
    ASSERT_TRUE(device.Scan_Flash_SDLL()) << device.m_ErrorMessage;

    // Only duty code 0 is scanned when the range is not set: its windows at 5 codes from the
    // bench's best duty 5 are 0x60+80 to 0x1A0-80 (read) and 0x50+80 to 0x190-80 (write).
    EXPECT_EQ(device.m_ReadMaxDuty[0], 0u);
    EXPECT_EQ(device.m_ReadMaxDuty[1], 0u);
    EXPECT_EQ(device.ReadWindow[0][0], (0xB0u + 0x150u) / 2);
    EXPECT_EQ(device.WriteWindow[0][1], (0xA0u + 0x140u) / 2);
    EXPECT_EQ(device.m_ScanValueRe[0], 0x8000u);  // centre 0x100 = hardware read delay 0x100
    EXPECT_EQ(device.m_ScanValueWr[1], 0x8000u);  // centre 0xF0 = hardware write delay 0xF0

    const std::vector<std::string> log = LogLines();
    ASSERT_GE(log.size(), 8u);
    EXPECT_EQ(log[0], "Ch=0~1, Bank=0~1");
    EXPECT_EQ(log[1],
              "FlashMode : 3 FlashClock : 7 FlashODT : 0 Flash(NAND)Drive : 0 PadODTEnable : 0 "
              "PadODT : 0 ");
    EXPECT_EQ(log[4], "Scan_LDPC_Error_Bit : 0x03FF ");
    EXPECT_EQ(log[5], "Duty Range : 0~0");
    EXPECT_EQ(log[6], "Duty : 0 Bank : 0  Die : 0");
    EXPECT_EQ(log[7], "CH 0 Read-Min : 176 Read-Max : 336 Write-Min : 160 Write-Max : 320");
    EXPECT_EQ(log.back().rfind("Scan Window Process OK- Total take ", 0), 0u);

    // Report-only lines never reach the log; the log's lines are plain report lines too.
    const std::vector<std::string> reportOnly = {
        "Scan_Flash_SDLL:", "DiePerFlash=1, SectorPerPage=32", "FLH_IF=3", "Flh_Clk=7",
        "Set Scan Window Criteria : 50"};
    for (const std::string& line : reportOnly) {
        EXPECT_TRUE(ReportHasLine(Plain(line))) << line;
        EXPECT_EQ(std::count(log.begin(), log.end(), line), 0) << line;
    }
    EXPECT_TRUE(ReportHasLine(Plain("Duty Range : 0~0")));
    EXPECT_TRUE(ReportHas("[ Success ] Scan Window Process OK- Total take "));
    EXPECT_FALSE(ReportHas("Error IC Ver"));
    EXPECT_FALSE(HasFailBlock());
}

TEST_F(SdllScanTest, CommandBytesAndAKeyBeforeEachCommand) {
    CSlotDevice& device = StartDrive();
    sdll_test::InterposedDevice& recorder = Interpose();
    ASSERT_TRUE(device.Scan_Flash_SDLL()) << device.m_ErrorMessage;
    const std::vector<Cdb> cdbs = recorder.Cdbs();

    EXPECT_EQ(CdbsOf(cdbs, 0x31, 0xAA),
              std::vector<std::string>{"08 F2 71 03 31 AA 02 00 00 00 A0 01"});
    // The reference page into both present banks of each channel (32 sectors per page).
    EXPECT_EQ(CdbsOf(cdbs, 0x31, 0x21),
              (std::vector<std::string>{
                  "08 F2 71 03 31 21 20 00 00 00 A0 20", "08 F2 71 03 31 21 20 00 00 01 A0 20",
                  "08 F2 71 03 31 21 20 00 01 00 A0 20", "08 F2 71 03 31 21 20 00 01 01 A0 20"}));
    EXPECT_EQ(CdbsOf(cdbs, 0x31, 0xAB),
              (std::vector<std::string>{"08 F2 71 03 31 AB 20 00 FF 00 A0 20",
                                        "08 F2 71 03 31 AB 20 00 FF 01 A0 20"}));
    EXPECT_EQ(CdbsOf(cdbs, 0x21, 0x12),
              std::vector<std::string>(2, "08 F2 71 01 21 12 01 00 00 00 A0 01"));
    // Registers: 6 interface reads (2, and 2 per channel) and 2 duty reads; 2 duty writes.
    EXPECT_EQ(CdbsOf(cdbs, 0x31, 0x24),
              std::vector<std::string>(8, "08 F2 71 03 31 24 01 00 00 33 A0 01"));
    EXPECT_EQ(CdbsOf(cdbs, 0x21, 0x61),
              std::vector<std::string>(8, "08 F2 71 01 21 61 01 00 04 00 A0 01"));
    EXPECT_EQ(CdbsOf(cdbs, 0x31, 0x60),
              std::vector<std::string>(2, "08 F2 71 03 31 60 01 00 04 00 A0 01"));

    // Every scan command comes right after the key (a register read needs one per half).
    for (std::size_t i = 0; i < cdbs.size(); ++i) {
        if (sdll_test::IsScanCommand(cdbs[i])) {
            ASSERT_GT(i, 0u);
            EXPECT_TRUE(IsKey(cdbs[i - 1])) << Hex(cdbs[i]);
        }
    }
}

TEST_F(SdllScanTest, TheDriveGetsTheRecordOfTheProductConfiguration) {
    SetParam("Options", "FlashODT", "2");
    SetParam("Options", "PadDrive-CE", "31");
    SetParam("Options", "Scan_LDPC_Error_Bit", "1F4");
    SetParam("Scan_SDLL_Para", "Byte_20", "5A");
    CSlotDevice& device = StartDrive();
    ASSERT_TRUE(device.Scan_Flash_SDLL()) << device.m_ErrorMessage;
    const auto record = Slot().Locked([](sim::SimSlot& s) { return s.drive.sdll.padRecord; });
    EXPECT_EQ(record[0], 3);  // VL7040 family, no toggle flash
    EXPECT_EQ(record[1], 7);  // 200 MHz by default
    EXPECT_EQ(record[2], 2);
    EXPECT_EQ(record[15], 31);
    EXPECT_EQ(record[18], 0xF4);
    EXPECT_EQ(record[19], 0x01);
    EXPECT_EQ(record[20], 0x5A);
    EXPECT_EQ(record[512], 0x00);
    EXPECT_EQ(record[518], 0xFE);
    EXPECT_EQ(record[993], 0x00);
    EXPECT_TRUE(ReportHasLine(Plain("Scan_LDPC_Error_Bit : 0x01F4 ")));
}

TEST_F(SdllScanTest, ScansTheDutyCodesInTheirOrder) {
    SetDutyRange(0, 16);
    CSlotDevice& device = StartDrive();
    ASSERT_TRUE(device.Scan_Flash_SDLL()) << device.m_ErrorMessage;
    std::vector<int> duties;
    for (const std::string& line : LogLines()) {
        int duty = 0;
        int bank = 0;
        int die = 0;
        if (std::sscanf(line.c_str(), "Duty : %d Bank : %d  Die : %d", &duty, &bank, &die) == 3 &&
            bank == 0) {
            duties.push_back(duty);
        }
    }
    EXPECT_EQ(duties, (std::vector<int>{0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15}));
    EXPECT_EQ(LogLines()[5], "Duty Range : 0~16");
}

TEST_F(SdllScanTest, DutyRegistersKeepTheirOtherBits) {
    SetDutyRange(2, 3);  // duty code 1
    CSlotDevice& device = StartDrive();
    Slot().Locked([](sim::SimSlot& s) {
        s.drive.registers[0x04002180] = 0xABCD0F12;
        s.drive.registers[0x04002184] = 0x12345678;
        return 0;
    });
    ASSERT_TRUE(device.Scan_Flash_SDLL()) << device.m_ErrorMessage;
    const auto registers = Slot().Locked([](sim::SimSlot& s) {
        return std::make_pair(s.drive.registers[0x04002180], s.drive.registers[0x04002184]);
    });
    EXPECT_EQ(registers.first, 0xABCD0112u);
    EXPECT_EQ(registers.second, 0x12345178u);
    EXPECT_EQ(device.m_ReadMaxDuty[0], 1u);
}

// The bench file sets each drive's timing windows; the scan finds them in both modes.
TEST_F(SdllScanTest, TheBestWindowIsTheOneTheBenchFileSet) {
    struct Case {
        const char* keys;
        std::uint32_t duty0;
        std::uint32_t duty1;
    };
    const std::vector<Case> cases = {
        {"SdllBestDuty=9,3\r\nSdllHardwareDelay=0x103,0xED\r\n", 9, 3},
        {"SdllBestDuty=15\r\nSdllReadWindow=0x80-0x180\r\nSdllWriteWindow=0x40-0x140\r\n"
         "SdllNarrowing=4\r\n",
         15, 15},
        // Every duty as wide as the next: the first one scanned wins.
        {"SdllBestDuty=7\r\nSdllNarrowing=0\r\n", 0, 0},
    };
    SetDutyRange(0, 16);
    for (const sim::BenchMode mode : {sim::BenchMode::Tester, sim::BenchMode::Bridge}) {
        for (const Case& c : cases) {
            WriteFile("bench.ini", std::string("[Bench]\r\nMode=Tester\r\n[Slot 1]\r\n") + c.keys);
            std::string error;
            const auto bench = sim::ReadBenchFile(".\\bench.ini", &error);
            ASSERT_TRUE(bench) << error;
            const sim::SdllWindowModel model = bench->slots[0].drive.sdll;
            CSlotDevice& device =
                StartDrive(mode, [&](sim::SlotConfig& slot) { slot.drive.sdll = model; });
            ASSERT_TRUE(device.Scan_Flash_SDLL()) << c.keys << device.m_ErrorMessage;
            EXPECT_EQ(device.m_ReadMaxDuty[0], c.duty0) << c.keys;
            EXPECT_EQ(device.m_ReadMaxDuty[1], c.duty1) << c.keys;

            // Narrowing takes the same from both sides of a window, so at any duty its centre
            // is the bench's; the results are its offset from the hardware delays.
            const std::uint32_t duties[2] = {c.duty0, c.duty1};
            for (std::uint32_t ch = 0; ch < 2; ++ch) {
                const int readCentre = (model.readMin + model.readMax) / 2;
                const int writeCentre = (model.writeMin + model.writeMax) / 2;
                EXPECT_EQ(device.ReadWindow[duties[ch]][ch],
                          static_cast<std::uint32_t>(readCentre));
                EXPECT_EQ(device.m_ScanValueRe[ch],
                          sdll::EncodeSignMagnitude(readCentre - model.hwRead));
                EXPECT_EQ(device.m_ScanValueWr[ch],
                          sdll::EncodeSignMagnitude(writeCentre - model.hwWrite));
            }
            const std::string expected = "Find Read Max Duty :Ch_0 Duty_" +
                                         std::to_string(c.duty0) + " Ch_1 Duty_" +
                                         std::to_string(c.duty1);
            EXPECT_TRUE(ReportHasLine(Plain(expected))) << c.keys;
        }
    }
}

// Duty 0's channel-0 read windows do not overlap (their minimum lies above their maximum): as
// unsigned numbers max - min would be the widest of all, but an empty window has width 0.
TEST_F(SdllScanTest, AnEmptyCombinedWindowIsNeverChosen) {
    SetDutyRange(0, 2);  // duty codes 0 and 8
    CSlotDevice& device = StartDrive(sim::BenchMode::Tester, [](sim::SlotConfig& slot) {
        slot.drive.sdll.bestDuty = {0, 0};
        slot.drive.sdll.readMin = 0x0C0;
        slot.drive.sdll.narrowing = 4;
        // Channel 0's read maximum of both banks at duty 0 reads 0x0A0.
        slot.faults.push_back(oxbend_test::ParsedFault("ata:21/12 answer[3]=0 times=2"));
    });
    ASSERT_TRUE(device.Scan_Flash_SDLL()) << device.m_ErrorMessage;
    EXPECT_TRUE(ReportHasLine(Plain("  Duty_0: CH_0: Read_Min : 192 Read_Max : 160 (Range : 0)")));
    EXPECT_EQ(device.m_ReadMaxDuty[0], 8u);
    EXPECT_EQ(device.m_ReadMaxDuty[1], 0u);
}

// Every slot of a run scans at the same time: the shared log folder is made once, each drive
// keeps its own results and log.
TEST_F(SdllScanTest, SlotsScanAtTheSameTimeEachIntoItsOwnLog) {
    constexpr int kSlots = 6;
    sim::BenchConfig config;
    config.mode = sim::BenchMode::Tester;
    for (int n = 1; n <= kSlots; ++n) {
        sim::SlotConfig slot;
        slot.slot = n;
        slot.tester.number = static_cast<std::uint8_t>(n);
        slot.tester.diskNumber = static_cast<std::uint32_t>(40 + n);
        slot.drive.powerOnCode = sim::CodeState::Burner;
        slot.drive.sdll.bestDuty = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n + 8)};
        config.slots.push_back(slot);
    }
    const auto bench = sim::Bench::Create(config);
    const sim_test::MapScope mode(*bench);
    SetDutyRange(0, 16);
    std::vector<std::unique_ptr<CSlotDevice>> devices;
    for (int n = 1; n <= kSlots; ++n) {
        devices.push_back(std::make_unique<CSlotDevice>(40 + n, sim_test::LinkModeOf(*bench), 1, n,
                                                        MakeLogRoot(), nullptr, nullptr));
        devices.back()->WriteReport("START");
        devices.back()->m_SerialNumber = "SN" + std::to_string(n);
        devices.back()->m_CEMap = 0x0303;
        devices.back()->m_ICIsVL7040 = true;
    }
    std::vector<char> passed(kSlots, 0);
    std::vector<std::thread> workers;
    for (int i = 0; i < kSlots; ++i) {
        workers.emplace_back([&, i] { passed[i] = devices[i]->Scan_Flash_SDLL() ? 1 : 0; });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (int i = 0; i < kSlots; ++i) {
        const int n = i + 1;
        EXPECT_TRUE(passed[i]) << devices[i]->m_ErrorMessage;
        EXPECT_EQ(devices[i]->m_ReadMaxDuty[0], static_cast<std::uint32_t>(n));
        EXPECT_EQ(devices[i]->m_ReadMaxDuty[1], static_cast<std::uint32_t>(n + 8));
        const auto log =
            sdll_test::SplitLines(ReadFile("_ScanWindowLog/SN" + std::to_string(n) + ".txt"));
        ASSERT_FALSE(log.empty()) << n;
        EXPECT_EQ(log.back().rfind("Scan Window Process OK- Total take ", 0), 0u) << n;
    }
}

TEST_F(SdllScanTest, CentresOffTheHardwareDelayGiveSignMagnitudeResults) {
    CSlotDevice& device = StartDrive(sim::BenchMode::Tester, [](sim::SlotConfig& slot) {
        slot.drive.sdll.bestDuty = {0, 0};
        slot.drive.sdll.hwRead = 0x103;   // read centre 0x100: 3 below
        slot.drive.sdll.hwWrite = 0x0ED;  // write centre 0xF0: 3 above
    });
    ASSERT_TRUE(device.Scan_Flash_SDLL()) << device.m_ErrorMessage;
    EXPECT_EQ(device.m_ScanValueRe[0], 0x8003u);
    EXPECT_EQ(device.m_ScanValueRe[1], 0x8003u);
    EXPECT_EQ(device.m_ScanValueWr[0], 0x0003u);
    EXPECT_EQ(device.m_ScanValueWr[1], 0x0003u);
    EXPECT_TRUE(ReportHasLine(Plain("ScanValueRe[0] = 0x8003  ScanValueWr[0] = 0x3")));
    EXPECT_TRUE(ReportHasLine(Plain("Duty_0 CH_1: HW_Rd=0x103, HW_Wr=0xed")));
}

TEST_F(SdllScanTest, AnAbsentBankIsSweptButGetsNoPageAndNoCheck) {
    CSlotDevice& device = StartDrive();
    device.m_CEMap = 0x0103;  // bank 1 of channel 1 is absent
    sdll_test::InterposedDevice& recorder = Interpose();
    ASSERT_TRUE(device.Scan_Flash_SDLL()) << device.m_ErrorMessage;
    const std::vector<Cdb> cdbs = recorder.Cdbs();
    EXPECT_EQ(CdbsOf(cdbs, 0x31, 0x21).size(), 3u);
    EXPECT_EQ(CdbsOf(cdbs, 0x31, 0xAB).size(), 2u);
    const auto log = LogLines();
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "     Duty_0: Bank_1: Die_0: Read Win=0x100(Min=0xb0, Max=0x150)"),
              1);  // channel 0's bank 1 only
}

TEST_F(SdllScanTest, DutyRangesBeyondTheOrderStopAtItsEnd) {
    struct Case {
        int start;
        int end;
        std::size_t sweeps;
    };
    // Two banks of one die per duty code.
    const std::vector<Case> cases = {{14, 20, 4}, {0, -1, 32}, {16, 20, 0}, {-3, 2, 0}, {3, 3, 0}};
    for (const Case& c : cases) {
        SetDutyRange(c.start, c.end);
        CSlotDevice& device = StartDrive();
        device.Scan_Flash_SDLL();
        const auto sweeps = Slot().Locked([](sim::SimSlot& s) { return s.drive.sdll.sweeps; });
        EXPECT_EQ(sweeps, c.sweeps) << c.start << "~" << c.end;
        EXPECT_EQ(LogLines()[5],
                  "Duty Range : " + std::to_string(c.start) + "~" + std::to_string(c.end));
    }
}

TEST_F(SdllScanTest, LogFileNames) {
    struct Case {
        const char* serial;
        const char* file;
    };
    const std::vector<Case> cases = {
        {"", "_ScanWindowLog/NoSN.txt"},
        {"   ", "_ScanWindowLog/NoSN.txt"},
        {"..\\..\\x:y", "_ScanWindowLog/.._.._x_y.txt"},
        {"AB/CD", "_ScanWindowLog/AB_CD.txt"},
    };
    for (const Case& c : cases) {
        CSlotDevice& device = StartDrive();
        device.m_SerialNumber = c.serial;
        ASSERT_TRUE(device.Scan_Flash_SDLL()) << device.m_ErrorMessage;
        EXPECT_EQ(sdll_test::SplitLines(ReadFile(c.file)).front(), "Ch=0~1, Bank=0~1") << c.file;
    }
}

TEST_F(SdllScanTest, ALogThatCannotBeCreatedLeavesTheScanRunning) {
    WriteFile("_ScanWindowLog", "a file where the folder belongs");
    CSlotDevice& device = StartDrive();
    ASSERT_TRUE(device.Scan_Flash_SDLL()) << device.m_ErrorMessage;
    EXPECT_TRUE(ReportHas("Scan window log not created: C:\\_ScanWindowLog\\OXBSIM000001.txt"));
    EXPECT_TRUE(ReportHas("[ Success ] Scan Window Process OK- Total take "));
}

TEST_F(SdllScanTest, ARerunStartsAfreshAndRecreatesTheLog) {
    SetDutyRange(0, 16);
    CSlotDevice& device = StartDrive();
    ASSERT_TRUE(device.Scan_Flash_SDLL()) << device.m_ErrorMessage;
    const std::size_t firstLines = LogLines().size();
    SetDutyRange(0, 0);
    ASSERT_TRUE(device.Scan_Flash_SDLL()) << device.m_ErrorMessage;
    const std::vector<std::string> log = LogLines();
    EXPECT_LT(log.size(), firstLines);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Duty Range : 0~16"), 0);
    EXPECT_EQ(device.ScanWindowTable[8][0], 0xFFu);  // the first run's duty 8 is gone
    EXPECT_EQ(device.ReadWindow[8][0], 0u);
}

TEST_F(SdllScanTest, AWindowAsWideAsTheCriterionPasses) {
    struct Case {
        const char* criterion;  // nullptr: not set (50)
        bool passes;
    };
    // The drive's narrowest window at duty 0: read 0x100 to 0x140, 64 delays wide.
    const std::vector<Case> cases = {
        {nullptr, true}, {"0", true}, {"64", true}, {"65", false}, {"-1", true}};
    for (const Case& c : cases) {
        if (c.criterion != nullptr) {
            SetParam("Options", "Scan_Window_Criteria", c.criterion);
        }
        CSlotDevice& device = StartDrive(sim::BenchMode::Tester, [](sim::SlotConfig& slot) {
            slot.drive.sdll.bestDuty = {0, 0};
            slot.drive.sdll.readMin = 0x100;
            slot.drive.sdll.readMax = 0x140;
        });
        EXPECT_EQ(device.Scan_Flash_SDLL(), c.passes) << (c.criterion ? c.criterion : "-");
        if (!c.passes) {
            EXPECT_EQ(device.m_ErrorMessage,
                      "     Duty_0 CH_0 Bank_0 Die_0 : Read Win = 64  < 65 !!");
        }
    }
}

TEST_F(SdllScanTest, ChipVersionUnknownIsReportedAndTheScanGoesOn) {
    CSlotDevice& device = StartDrive();
    device.m_ICIsVL7040 = device.m_ICIsBR6120 = false;
    ASSERT_TRUE(device.Scan_Flash_SDLL()) << device.m_ErrorMessage;
    EXPECT_TRUE(ReportHasLine(Plain("Error IC Ver")));
    EXPECT_TRUE(ReportHasLine(Plain("FLH_IF=0")));  // outside the VL7040 family
}

}  // namespace
