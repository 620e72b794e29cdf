// One CE numbering through the line: a drive's CEs are counted by index where the drive keeps
// them (bad-block table, RDT logs, block-count records) and named by position (channel x 8 +
// bank) wherever the station shows one or looks one up (CE maps, the flash map, report lines,
// tiles, BBT.txt). So the same drive is told to replace the same flash packages at RDTResult and
// at MP, a CE map naming the drive's positions lets RDT through, and a drive on four channels
// shows and names each CE alike everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "slot_engine/slot_device.h"
#include "station_bench_fixture.h"

namespace {

using flow_test::StationBenchTest;

constexpr int kNumberingSlot = 39;

// The drive of the sample bridge bench's slot 6 (station/bench/bridge_8_slots.ini): four CEs on
// two channels (positions 0, 1, 8, 9, the sample flash map's packages F0 to F3), whose blocks go
// bad under the RDT on every plane, more than a plane may hold.
std::string SampleSlotSix(const std::string& slotKeys = "RandomLaterBadPerPlane=21\r\n") {
    return "Seed=7\r\n"
           "[Defaults]\r\n"
           "Controller=BR6120\r\nFlashID=98 3C 98 B3 76 72 08\r\nCEs=4\r\nChannels=2\r\n"
           "DiesPerCE=1\r\nPlanes=2\r\nBlocksPerCE=1024\r\nPagesPerBlock=256\r\n"
           "PageSize=16384\r\nCellType=TLC\r\nDDRSizeMB=512\r\nModel=OXBEND SATA SSD\r\n"
           "CodeState=Boot\r\nRandomBadBlocksPerCE=3\r\nDDRTestEnd=8192\r\n"
           "[Slot " + std::to_string(kNumberingSlot) + "]\r\n" + slotKeys;
}

class CENumberingFlows : public StationBenchTest {
protected:
    // The stations of the line in order, each run as the main page runs it; the outcome of the
    // last.
    flow_test::SlotOutcome RunLine(std::initializer_list<const char*> stations) {
        flow_test::SlotOutcome outcome;
        for (const char* station : stations) {
            SCOPED_TRACE(station);
            auto run = RunStation(station);
            outcome = OutcomeOf(*run, kNumberingSlot);
            if (outcome.resultText != "0_00") {
                break;
            }
        }
        return outcome;
    }

    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

// RDTResult names the packages of the CEs over the limit from the RDT logs, MP from the
// bad-block table the RDT built: both the four packages of the drive, on the tile and in the
// failure block. Every line of either report names the channel-1 CEs 8 and 9.
TEST_P(CENumberingFlows, RDTResultAndMPNameTheSamePackagesOfTheSampleDrive) {
    UseBenchFile(SampleSlotSix());
    const flow_test::SlotOutcome rdtResult = RunLine({"EraseAll", "RDT", "RDTResult"});
    const std::string rdtMessage =
        "[end]RDT Testing failed!!! Replace above abnormal Flash.[F0,1,2,3]";
    ExpectFailed(rdtResult, "F_T31", rdtMessage);
    EXPECT_TRUE(Has(rdtResult.tileText, "[F0,1,2,3]")) << rdtResult.tileText;
    for (const char* line : {"[total] CE_8, CH_1:", "[total] CE_9, CH_1:",
                             "[Error] CE: 9, CH: 1, P1,", "Read uncorrectable fail,9,1,"}) {
        EXPECT_TRUE(Has(rdtResult.report, line)) << line;
    }
    EXPECT_FALSE(Has(rdtResult.report, "CE_2, CH_1")) << rdtResult.report;

    // The drive stays in its slot; the operator runs MP on it.
    auto mp = RunStation("MP");
    const flow_test::SlotOutcome mpOutcome = OutcomeOf(*mp, kNumberingSlot);
    ExpectFailed(mpOutcome,
                 "F_J10",
                 "Flash Bad Block Too Much, Ref. CENo-CHNo to replace corresponding "
                 "Flash.[F0,1,2,3]");
    EXPECT_TRUE(Has(mpOutcome.tileText, "[F0,1,2,3]")) << mpOutcome.tileText;
    for (const char* line : {"CENo_8/Die_0-> Early Bad Count:", "CENo_9/Die_0-> Early Bad Count:",
                             "   3. CENo= 8", "   4. CENo= 9"}) {
        EXPECT_TRUE(Has(mpOutcome.report, line)) << line;
    }
}

// The expected CE map is the drive's positions: 303 lets the RDT station through and the read-out
// after it shows the four CEs at 0, 1, 8 and 9; F (positions 0-3) is not the drive's map.
TEST_P(CENumberingFlows, RDTTakesTheCEMapThatNamesTheDrivesPositions) {
    UseBenchFile(SampleSlotSix(""));
    Param("General Info", "CHCEMap", "303");
    const flow_test::SlotOutcome rdt = RunLine({"EraseAll", "RDT"});
    EXPECT_EQ(rdt.resultText, "0_00") << rdt.tileText << rdt.report;
    EXPECT_FALSE(Has(rdt.report, "Issue Read BBT Command Failed !!!"));
    const flow_test::SlotOutcome readOut = RunLine({"RDTResult"});
    EXPECT_EQ(readOut.resultText, "0_00") << readOut.tileText;
    EXPECT_EQ(readOut.tileText,
              "Pass*CE:OB/RB*00:3/0*01:3/0*02:0/0*03:0/0*04:0/0*05:0/0*06:0/0*07:0/0*08:3/0*"
              "09:3/0*10:0/0*11:0/0*12:0/0*13:0/0*14:0/0*15:0/0");

    Param("General Info", "CHCEMap", "f");
    const flow_test::SlotOutcome other = RunLine({"RDT"});
    EXPECT_EQ(other.resultText, "F_D02") << other.tileText;
    // Positions 8 and 9 lie outside the map and are not counted.
    EXPECT_TRUE(Has(other.report, "Got Different Flash ID CE Map (F != 3)")) << other.report;
}

// Sixteen CEs on four channels (positions 0-3, 8-11, 16-19 and 24-27; no 16-bit CE map reaches
// the last two channels) with a flash map of one package per channel. CE 9 (position 17, on
// channel 2) has more bad blocks on plane 0 than a plane may hold: every station and BBT.txt name
// it 17 and its package F2.
TEST_P(CENumberingFlows, ADriveOnFourChannelsShowsAndNamesEachCEByItsPosition) {
    WriteFile("Configuration/Flash Map Cfg/OXBEND_16CE.ini",
              "[TSOP48_4CE]\r\nF0=CE0,CE1,CE2,CE3;\r\nF1=CE8,CE9,CE10,CE11;\r\n"
              "F2=CE16,CE17,CE18,CE19;\r\nF3=CE24,CE25,CE26,CE27;\r\n");
    platform::WriteProfileString(kMPToolSettingPath, "General Info", "FlashTypeFile",
                                 "OXBEND_16CE.ini");
    platform::WriteProfileString(kMPToolSettingPath, "General Info", "FlashCEType", "TSOP48_4CE");
    Param("Flash Info", "Flh_Number", "16");
    // The sample's capacity: 16 CEs of 256 blocks; 4 % of them is 5 blocks a plane.
    UseBenchFile(
        "Seed=3\r\n[Defaults]\r\n"
        "Controller=BR6120\r\nFlashID=98 3C 98 B3 76 72 08\r\nCEs=16\r\nChannels=4\r\n"
        "DiesPerCE=1\r\nPlanes=2\r\nBlocksPerCE=256\r\nPagesPerBlock=256\r\nPageSize=16384\r\n"
        "CellType=TLC\r\nDDRSizeMB=512\r\nCodeState=Boot\r\nDDRTestEnd=8192\r\n"
        "[Slot " + std::to_string(kNumberingSlot) + "]\r\n"
        "FactoryBadBlocks=9:2 7:7\r\n"
        "LaterBadBlocks=9:10 9:12 9:14 9:16 9:18:program 9:20:read\r\n");

    const flow_test::SlotOutcome rdtResult = RunLine({"EraseAll", "RDT", "RDTResult"});
    ExpectFailed(rdtResult, "F_T31",
                 "[end]RDT Testing failed!!! Replace above abnormal Flash.[F2]");
    for (const char* line :
         {"[Error] CE: 17, CH: 2, P0, All Bad PrePlane Number(7) over Spec(5)",
          "[total] CE_17, CH_2: All Bad= 7, Manufacture Bad= 1, RDT Bad= 6",
          "[total] CE_11, CH_1: All Bad= 1, Manufacture Bad= 1, RDT Bad= 0",
          "Factory bad block,17,2,0,0x2,", "Erase fail,17,2,0,0xa,"}) {
        EXPECT_TRUE(Has(rdtResult.report, line)) << line << "\n" << rdtResult.report;
    }

    auto mp = RunStation("MP");
    const flow_test::SlotOutcome mpOutcome = OutcomeOf(*mp, kNumberingSlot);
    ExpectFailed(mpOutcome, "F_J10",
                 "Flash Bad Block Too Much, Ref. CENo-CHNo to replace corresponding Flash.[F2]");
    for (const char* line : {"CENo_17/Die_0-> Early Bad Count: Plane0=7, Plane1=0",
                             "CENo_11/Die_0-> Early Bad Count: Plane0=0, Plane1=1",
                             "   1. CENo= 17"}) {
        EXPECT_TRUE(Has(mpOutcome.report, line)) << line << "\n" << mpOutcome.report;
    }

    // The Bad Table page's file: each CE under its position, and read back to the same blocks.
    CSlotDevice device(sim_test::DriveNumber(*m_Bench, kNumberingSlot), sim_test::LinkModeOf(*m_Bench), 1,
                       kNumberingSlot, MakeLogRoot(), nullptr, nullptr);
    std::uint8_t rdtRecord[64] = {};
    std::uint8_t parameter[64] = {};
    // A failed card is left without power on its tester board.
    ASSERT_TRUE(!TesterMode() || device.CheckIOState(1)) << device.m_ErrorMessage;
    ASSERT_TRUE(device.CheckSystemInfo()) << device.m_ErrorMessage;
    ASSERT_TRUE(device.DoReadRDTInfo(rdtRecord, nullptr));
    ASSERT_TRUE(device.DoReadBBT(parameter, nullptr)) << device.m_ErrorMessage;
    ASSERT_TRUE(device.WriteBBTTextFile(".\\BBT.txt", device.m_CECount, parameter, rdtRecord));
    std::string bbtText;
    ASSERT_TRUE(platform::ReadWholeFile(".\\BBT.txt", bbtText));
    for (const char* line : {"        CE_17/Die_00 = 0002; // Count = 1",
                             "        CE_11/Die_00 = 0007; // Count = 1",
                             "        CE_27/Die_00 = ; // Count = 0"}) {
        EXPECT_TRUE(Has(bbtText, line)) << line << "\n" << bbtText;
    }
    EXPECT_FALSE(Has(bbtText, "CE_15/")) << bbtText;
    const std::size_t sectors = parameter[46] | parameter[47] << 8;
    std::vector<std::uint8_t> table(sectors * 512, 0);
    ASSERT_TRUE(device.ReadBBTTextBadBlocks(".\\BBT.txt", table.data(), parameter));
    EXPECT_TRUE(std::equal(table.begin(), table.end(), device.m_BBTBuffer,
                           [](std::uint8_t read, std::uint8_t kept) {
                               return (read & 0x80) == (kept & 0x80);
                           }));
    device.ReleaseBBTBuffer();
}

INSTANTIATE_TEST_SUITE_P(BothModes, CENumberingFlows,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         sim_test::ModeName);

}  // namespace
