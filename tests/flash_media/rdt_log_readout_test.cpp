// The RDT read-out of a drive that passes, in both bench modes: every line of the report from
// the log lengths on, the four CSV files, the RDT information record and the block record.
#include <gtest/gtest.h>

#include <cstring>

#include "rdt_log_drives.h"
#include "rdt_log_fixture.h"

namespace {

using rdt_log_test::PassingDrive;
using rdt_log_test::RdtReadoutTest;

// A suite name of its own, so that the instantiation at the end binds the two bench modes to this
// test alone.
class RdtReadout : public RdtReadoutTest {};

// Shared by the three CSV files written once the flash ID is known. The firmware version is empty
// here although the device ends up with one, and the line ends in CR LF like the rows below it.
const char kCsvFirstLine[] =
    "Serial Number: OXB0000000001   F/W Version:    SSD Capacity: 16 GB   AP Version: 2.04    "
    "Flash Number: 4   FlashID: 98h 3ch 98h b3h 76h 72h 08h\r\n";

// One drive supplies the report, the CSV files and both records, so the same figures turn up in
// several places. When a value of the drive changes, its copies in all of these expectations have
// to change with it.
TEST_P(RdtReadout, PassingDriveListsEveryLogAndPasses) {
    StartRdtDrive(PassingDrive);
    // An assertion, because after a failed read none of the later comparisons would mean anything;
    // the device's own error is printed instead.
    ASSERT_TRUE(Read()) << m_Device->m_ErrorCode << " " << m_Device->m_ErrorMessage;

    // The figures hang together. CE map 303 is hexadecimal and puts the CEs at positions 0, 1, 8
    // and 9, the numbers used in the rows. 1024 blocks at 4% give 40 bad blocks per CE, and one
    // die with two planes makes that 20 per plane. The longest temperature time, 7200000 ms, is
    // the flash time of 2:0:0; two DDR passes of 60000 ms add 120 seconds, hence 2:2:0. The
    // SLC-mode program fail counts as A2Later Bad, the erase fail as Later Bad.
    const std::vector<std::string> expected = {
        "      RDT Flash start mark ok. ",
        "      RDT Flash end mark ok. ",
        "   m_RDT_Loops= 1, m_RDTFastPageLoops= 0 ",
        "   Temperature_Time Log: ",
        "   Cycle,Step,Temp1,Temp2,Temp3,Temp4,Temp5,Temp6,Time(ms) ",
        "   0,0,30,30,30,,,,3600000 ",
        "   0,1,40,40,40,,,,7200000 ",
        "   Get CE Map=303, bIsDynamicCE=0 ",
        "   RDT total time= 2:0:0 (h/m/s) ",
        "   TLC ECC Threshold = 60, SLC ECC Threshold = 40 ",
        "   TLC RDT Loop = 1, SLC RDT Loop = 0 ",
        "   Two Pass Program Type = 0 ",
        "   RDT_MaxTemperature = 45 ",
        "   RDT_MinTemperature = 35 ",
        "   RDT_Temperature    = 45 ",
        "   RDT_TotalTime      = 2:00:00 ",
        "   RDT_FWVersion    =100 ",
        "   98 3c 98 b3 76 72 08 ",
        "   Die Size = 1 GB ",
        "   (FW)Max_badblock_perplane = 40 (Setting)Max_badblock_perplane = 0 ",
        "   Die Per Flash= 1; ",
        "   Plane Number = 2; ",
        "   Max Block Per CE= 1024;  ",
        "   Get Max Bad block number Percent= 4  ",
        "   Get Max Bad block number per Plane= 20 ",
        "   Max All Bad Block = 40, EarlyBad_Spec = 0 ",
        "   Read RDT Log: ",
        "   [start]Total CE Number=4,Die per CE=1 ",
        "   TLC Special Test Log(STL): ",
        "   Cycle,CE_No,Channel_No,Plane_No,Block_No,Page_No,Max_tProgram(ms),Raw_bit_Error,"
        "Retry_Count,Temp.,Failed_Type ",
        "   50,0,0,0,100,100,1.600,10,0,35,PASS ",
        "   SLC Special Test Log(STL): ",
        "   Cycle,CE_No,Channel_No,Plane_No,Block_No,Page_No,Max_tProgram(ms),Raw_bit_Error,"
        "Retry_Count,Temp.,Failed_Type ",
        "   TLC Baking Test Log(BTL): ",
        "   CE_No,Channel_No,Plane_No,Block_No,Raw_bit_Error,Retry_Count,Temp.,Failed_Type ",
        "   8,1,1,7,5,0,45,PASS ",
        "   SLC Baking Test Log(BTL): ",
        "   CE_No,Channel_No,Plane_No,Block_No,Raw_bit_Error,Retry_Count,Temp.,Failed_Type ",
        "   Bad Block Log: ",
        "   Fail Type,CE,Channel,plane,Physical block address,page number,Total Loop,Run Loop,"
        "Run Cycle,Step number,Stage number,Over threshold correctable bit,Time Stamp ",
        "   Factory bad block,0,0,0,0xc,0,1,0,0,NA,NA,NA,0 ",
        "   Factory bad block,8,1,1,0x2bd,0,1,0,0,NA,NA,NA,0 ",
        "   Program fail(SLC Mode),1,0,1,0x105,5,1,1,1,1,Program,0,311 ",
        "   Erase fail,9,1,0,0x28,40,1,1,1,1,Erase,0,366 ",
        "   Loop Mark,0,0,NA,NA,1,1,NA,NA,NA,NA ",
        "   [All Bad Spec] 40 ",
        "   [Plane Bad Spec] 20 ",
        "   [Early Bad]   CE: 0, CH: 0, Plane0=1, Plane1=0 ",
        "   [Later Bad]   CE: 0, CH: 0, Plane0=0, Plane1=0 ",
        "   [A2Later Bad] CE: 0, CH: 0, Plane0=0, Plane1=0 ",
        "   [total] CE_0, CH_0: All Bad= 1, Manufacture Bad= 1, RDT Bad= 0 ",
        "   [Early Bad]   CE: 1, CH: 0, Plane0=0, Plane1=0 ",
        "   [Later Bad]   CE: 1, CH: 0, Plane0=0, Plane1=0 ",
        "   [A2Later Bad] CE: 1, CH: 0, Plane0=0, Plane1=1 ",
        "   [total] CE_1, CH_0: All Bad= 1, Manufacture Bad= 0, RDT Bad= 1 ",
        "   [Early Bad]   CE: 8, CH: 1, Plane0=0, Plane1=1 ",
        "   [Later Bad]   CE: 8, CH: 1, Plane0=0, Plane1=0 ",
        "   [A2Later Bad] CE: 8, CH: 1, Plane0=0, Plane1=0 ",
        "   [total] CE_8, CH_1: All Bad= 1, Manufacture Bad= 1, RDT Bad= 0 ",
        "   [Early Bad]   CE: 9, CH: 1, Plane0=0, Plane1=0 ",
        "   [Later Bad]   CE: 9, CH: 1, Plane0=1, Plane1=0 ",
        "   [A2Later Bad] CE: 9, CH: 1, Plane0=0, Plane1=0 ",
        "   [total] CE_9, CH_1: All Bad= 1, Manufacture Bad= 0, RDT Bad= 1 ",
        "    ",
        "   DDR Log: ",
        "   Cycle,Step,Temp,Results,Time(ms) ",
        "   0,1,30,SDR Test PASS,60000 ",
        "   1,1,30,SDR Test PASS,60000 ",
        "        SDR testing time= 120 seconds ",
        "        Flash testing time= 7200 seconds ",
        "    ",
        "   RDT Total testing time= 2:2:0. ",
        "[ Success ] [end]Read RDT Log ok. ",
    };
    // Nothing follows the last line.
    EXPECT_EQ(LinesFrom(expected[0], expected.size() + 1), expected);

    // The flash ID is read after this file is written.
    EXPECT_EQ(Csv("Temperature"),
              "Serial Number: OXB0000000001   F/W Version:    SSD Capacity: 16 GB   AP Version: "
              "2.04    Flash Number: 4   FlashID: \r\n"
              "Cycle,Step,Temp1,Temp2,Temp3,Temp4,Temp5,Temp6,Time(ms)\r\n"
              "0,0,30,30,30,,,,3600000\r\n"
              "0,1,40,40,40,,,,7200000\r\n");
    // The rows equal those of the report without the blanks around them. The headings are not
    // interchangeable: this one writes "Plane" where the report writes "plane", so the text is
    // spelled out twice.
    EXPECT_EQ(Csv("BadBlock"),
              std::string(kCsvFirstLine) +
                  "Fail Type,CE,Channel,Plane,Physical block address,page number,Total Loop,"
                  "Run Loop,Run Cycle,Step number,Stage number,Over threshold correctable bit,"
                  "Time Stamp\r\n"
                  "Factory bad block,0,0,0,0xc,0,1,0,0,NA,NA,NA,0\r\n"
                  "Factory bad block,8,1,1,0x2bd,0,1,0,0,NA,NA,NA,0\r\n"
                  "Program fail(SLC Mode),1,0,1,0x105,5,1,1,1,1,Program,0,311\r\n"
                  "Erase fail,9,1,0,0x28,40,1,1,1,1,Erase,0,366\r\n"
                  "Loop Mark,0,0,NA,NA,1,1,NA,NA,NA,NA\r\n");
    // Only one block gets a row, the one with the SLC-mode program fail in the bad block list. The
    // CE column holds the position, as in the other files.
    EXPECT_EQ(Csv("ECCBit"), std::string(kCsvFirstLine) +
                                 "CE,Physical block address,Max Error bit per block\r\n"
                                 "1,0x105,45\r\n");
    // The pass times are listed in milliseconds; their sum of 120000 is what the report gives as
    // 120 seconds.
    EXPECT_EQ(Csv("DDR"), std::string(kCsvFirstLine) +
                              "Cycle,Step,Temp,Results,Time(ms)\r\n"
                              "0,1,30,SDR Test PASS,60000\r\n"
                              "1,1,30,SDR Test PASS,60000\r\n");

    // Four bytes are compared because the mark in the record has no terminating zero to rely on.
    EXPECT_EQ(std::memcmp(m_Record.data(), "VLRT", 4), 0);
    // The low byte comes first. The shift binds tighter than the "or", so byte 20 moves up before
    // the two are joined.
    EXPECT_EQ(m_Record[19] | m_Record[20] << 8, 0x0303);  // the CEs' positions
    EXPECT_EQ(m_Device->m_RDTResultCode, 0u);
    // 7200 seconds of flash testing plus 120 of DDR testing, the same total as 2:2:0 in the
    // report.
    EXPECT_EQ(m_Device->m_RDTTotalSeconds, 7320u);
    // The device keeps the whole version text, while the report line shows just its last three
    // characters, 100.
    EXPECT_EQ(m_Device->m_RDTFWVersion, "RDT0A100");
    EXPECT_EQ(m_Device->m_RDT_Loops, 1u);
    // The bar ends at 90, not at 100; the sum is left open to show the three advances that lead
    // there.
    EXPECT_EQ(m_Progress.GetPos(), 20 + 35 + 35);

    // The explicit zero makes the comparison cover the fourth byte of the kind as well.
    EXPECT_EQ(std::memcmp(m_BlockInfo.Kind, "RDT\0", 4), 0);
    EXPECT_EQ(m_BlockInfo.MaxBadPerPlane, 20u);
    EXPECT_EQ(m_BlockInfo.MaxBadTotal, 40u);
    // The indexes are CE index, channel and plane: the factory bad block 0xc on CE 0, channel 0,
    // plane 0.
    EXPECT_EQ(m_BlockInfo.FactoryBad[0][0][0], 1u);
    // The record counts by CE index: CEs 2 and 3 sit at positions 8 and 9.
    EXPECT_EQ(m_BlockInfo.FactoryBad[2][1][1], 1u);
    // The report separates this fail from the erase fail below, but both are counted under the
    // same last index, 0.
    EXPECT_EQ(m_BlockInfo.RDTBad[1][0][1][0], 1u);  // the SLC-mode program fail
    // The erase fail on CE 9, which is the fourth set bit of 0x0303 and therefore index 3.
    EXPECT_EQ(m_BlockInfo.RDTBad[3][1][0][0], 1u);
    // The slot beside it must stay empty, or the erase fail would have been counted twice.
    EXPECT_EQ(m_BlockInfo.RDTBad[3][1][0][1], 0u);
    // The line list above begins at the start mark, so this check also catches a failure reported
    // before it.
    EXPECT_FALSE(ReportHas("[ Fail ]"));
}

// Both modes must give identical output, so the expectations hold no branch on the mode; ModeName
// tells the two runs apart in the test's name.
INSTANTIATE_TEST_SUITE_P(BothModes, RdtReadout,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
