// The read-out's other forms and inputs: the state check, a run that did not complete, the
// "RDT Result" page's limit, a DRAM-only RDT, a dynamic CE map, the total time, the serial number
// in file names and a log without an RDT information record.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "rdt_log_drives.h"
#include "rdt_log_fixture.h"
#include "sim/controller/controller.h"
#include "sim/fault_rule.h"

namespace {

using rdt_log_test::PassingDrive;
using rdt_log_test::RdtTesterTest;

// Runs the read-out in its less usual forms: a state check without the logs, an unfinished run, a
// one-time limit, DRAM-only reading, a dynamic CE map, and drives whose records are missing, very
// long or oddly named. Each test starts a drive, often PassingDrive with a change, calls the
// read-out or the state check, and compares the report, the CSV files or the device's fields. The
// limit tests also work through two globals, the limit text and the rerun flag, which the fixture
// resets around each test.
class RdtForms : public RdtTesterTest {
protected:
    // The true in sixth place is what makes this a state check rather than a read-out. No records
    // are wanted from it, so both output pointers are null.
    bool CheckState() {
        return m_Device->ReadRDTLog(false, 0, &m_Progress, 0, false, true, nullptr, nullptr, false);
    }
};

TEST_F(RdtForms, StateCheckOnTheRdtFirmwareSendsNothing) {
    StartRdtDrive();
    // Injected only after StartRdtDrive, whose own running-code check has to succeed. From here on
    // any command would fail, so a passing state check shows that it relies on what is already
    // known.
    Slot().InjectFault(*sim::FaultRule::Parse("any status=2 always"));
    EXPECT_TRUE(CheckState());
    EXPECT_FALSE(ReportHas("[ Fail ]"));
}

TEST_F(RdtForms, StateCheckOnOtherCode) {
    struct Case {
        const char* name;
        sim::CodeState code;
        std::uint8_t marks;  // info block byte 255
        const char* errorCode;
        const char* message;
    };
    // The marks byte tells the cases on flash code apart: 0x01 and 0x05 both read as MP OK, but
    // 0x05 also reports the RDT good-card mark.
    const Case cases[] = {
        {"boot code", sim::CodeState::Boot, 0, "M_T50",
         "Device NOT run on RDT FW and run on Boot Mode !!!"},
        {"MP failed", sim::CodeState::Flash, 0x04, "M_T29",
         "Device run on Normal Code(MP Fail), Can't get RDT Table.!!!"},
        {"MP passed", sim::CodeState::Flash, 0x01, "M_T23",
         "Device run on Normal Code(MP OK), Can't get RDT Table.!!!"},
        {"RDT good-card mark", sim::CodeState::Flash, 0x05, "M_T49",
         "Device run on Normal Code(MP OK), And have RDT Good Card Mark!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRdtDrive([&](sim::SlotConfig& slot) {
            slot.drive.powerOnCode = c.code;
            slot.drive.flashName = "SBF0A100";
        });
        // The marks go in after the drive has started and before the state check looks at them. A
        // whole 512-byte page is written, so its bytes other than 255 become zero.
        Slot().Locked([&](sim::SimSlot& slot) {
            std::uint8_t page[512] = {};
            page[255] = c.marks;
            slot.drive.infoBlock.Write(0, page, sizeof page);
            return 0;
        });
        EXPECT_FALSE(CheckState());
        EXPECT_EQ(m_Device->m_ErrorCode, c.errorCode);
        EXPECT_EQ(m_Device->m_ErrorMessage, c.message);
        EXPECT_TRUE(ReportHas(std::string("[ Fail ]  Error Message : ") + c.message));
    }
}

TEST_F(RdtForms, UnfinishedRunShowsItsLoopMarksAndFails) {
    StartRdtDrive([](sim::SlotConfig& slot) {
        PassingDrive(slot);
        slot.drive.rdt.endMark = false;
        // Two loops and one fast-page loop give a total of 3, hence the three loop-mark rows
        // numbered 1 to 3.
        slot.drive.rdt.loops = 2;
        slot.drive.rdt.fastPageLoops = 1;
    });
    EXPECT_FALSE(Read());
    const std::vector<std::string> expected = {
        "   Loop Mark,CE,Channel,Total_loop,Loop ",
        "   Loop Mark,0,0,3,1 ",
        "   Loop Mark,0,0,3,2 ",
        "   Loop Mark,0,0,3,3 ",
        "[ Fail ]  Error Message : RDT Testing not completed !!! ",
    };
    EXPECT_EQ(LinesFrom(expected[0], expected.size()), expected);
    EXPECT_TRUE(HasLine("      RDT Flash start mark ok. "));
    EXPECT_TRUE(HasLine("      Don't got RDT Flash testing end mark. (20) "));
    EXPECT_FALSE(ReportHas("Bad Block Log:"));
    EXPECT_FALSE(ReportHas("[All Bad Spec]"));
    EXPECT_EQ(m_Device->m_ErrorCode, "M_T24");
    // Its CSV files hold their header lines only.
    EXPECT_EQ(Csv("BadBlock").find("\r\n", Csv("BadBlock").find("\r\n") + 2) + 2,
              Csv("BadBlock").size());
}

TEST_F(RdtForms, EndMarkOnlyFailsBeforeAnyLog) {
    StartRdtDrive([](sim::SlotConfig& slot) { slot.drive.rdt.startMark = false; });
    EXPECT_FALSE(Read());
    EXPECT_TRUE(HasLine("      Don't got RDT Flash testing start mark. (10) "));
    EXPECT_TRUE(HasLine("      RDT Flash end mark ok. "));
    EXPECT_FALSE(ReportHas("Temperature_Time Log:"));
    EXPECT_FALSE(Exists("Log/RDT"));
}

TEST_F(RdtForms, ResultPageLimitIsTakenOnce) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
        const char* textAfter;
    };
    // A value with a percent sign is taken of the 512 blocks in a plane: 3 % is 15.36, so 15, and
    // the sign is gone from the text afterwards. A bare 1 is a number of blocks. Zero or no text
    // prints no limit lines.
    const Case cases[] = {
        {"3%",
         {"   RDT Result Bad Block limit = 3% ", "   RDT Result max bad per plane = 15 "},
         "3"},
        {"1", {"   RDT Result Bad Block limit = 1 ", "   RDT Result max bad per plane = 1 "}, "1"},
        {"0", {}, "0"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StartRdtDrive(PassingDrive);
        // The text alone does nothing; the flag makes the next read-out use it, and that read-out
        // clears the flag again.
        gRDTBadBlockLimit.Set(c.text);
        gRDTResultRerun = true;
        // The passing drive has at most one bad block per plane: within every limit here.
        EXPECT_TRUE(Read()) << m_Device->m_ErrorMessage;
        EXPECT_FALSE(gRDTResultRerun);
        EXPECT_EQ(gRDTBadBlockLimit.Get(), c.textAfter);
        if (!c.lines.empty()) {
            // Right after the first present CE/channel's plane lines.
            EXPECT_EQ(LinesFrom(c.lines[0], 3),
                      (std::vector<std::string>{
                          c.lines[0], c.lines[1],
                          "   [total] CE_0, CH_0: All Bad= 1, Manufacture Bad= 1, RDT Bad= 0 "}));
        }
        EXPECT_FALSE(ReportHas("RDT Result max bad per plane") && c.lines.empty());
    }
    // The next read-out keeps the product configuration's limit.
    StartRdtDrive(PassingDrive);
    // The rerun flag is still cleared from the last pass of the loop, so this text is ignored.
    gRDTBadBlockLimit.Set("1");
    ASSERT_TRUE(Read());
    EXPECT_FALSE(ReportHas("RDT Result"));
}

TEST_F(RdtForms, ResultPageLimitFailsAPlaneOverIt) {
    StartRdtDrive([](sim::SlotConfig& slot) {
        PassingDrive(slot);
        // CE 2 already has factory bad block 701, which is odd and so on plane 1 too. Together
        // with block 11 that makes 2 bad blocks against a limit of 1.
        slot.drive.rdt.laterBad.push_back({2, 11, sim::kRdtReadFail, false});  // plane 1 of CE 2 (8)
    });
    gRDTBadBlockLimit.Set("1");
    gRDTResultRerun = true;
    EXPECT_FALSE(Read());
    EXPECT_TRUE(HasLine("   [Error] CE: 8, CH: 1, P1, All Bad PrePlane Number(2) over Spec(1) "));
    EXPECT_EQ(m_Device->m_ErrorCode, "F_T31");
    // Without a flash map no package is named.
    EXPECT_EQ(m_Device->m_ErrorMessage,
              "[end]RDT Testing failed!!! Replace above abnormal Flash.[]");
}

TEST_F(RdtForms, DramOnlyRdtSkipsTheFlashLogs) {
    StartRdtDrive(PassingDrive);
    ASSERT_TRUE(Read({.onlyDram = true})) << m_Device->m_ErrorMessage;
    EXPECT_TRUE(HasLine("   0,0,30,30,30,3600000 "));
    EXPECT_EQ(Csv("Temperature").substr(Csv("Temperature").find("Cycle")),
              "Cycle,Step,Temp1,Temp2,Temp3,Temp4,Temp5,Temp6,Time(ms)\r\n"
              "0,0,30,30,30,3600000\r\n0,1,40,40,40,7200000\r\n");
    EXPECT_TRUE(HasLine("   TLC Special Test Log(STL): "));  // the bad-block log is not empty
    EXPECT_FALSE(ReportHas("Bad Block Log:"));
    EXPECT_FALSE(ReportHas("[All Bad Spec]"));
    EXPECT_FALSE(Exists("Log/RDT/BadBlock"));
    // The per-plane limit is worked out even here: 4 % of 512 blocks is 20.48, so 20. The factory
    // count stays 0 although CE 0 has factory bad block 12, because the bad-block counts are not
    // taken in this form.
    EXPECT_EQ(m_BlockInfo.MaxBadPerPlane, 20u);
    EXPECT_EQ(m_BlockInfo.FactoryBad[0][0][0], 0u);

    // Without a bad-block log the special log is left too.
    StartRdtDrive([](sim::SlotConfig& slot) {
        PassingDrive(slot);
        slot.drive.sysInfoBytes = {{316, 0}};
    });
    ASSERT_TRUE(Read({.onlyDram = true})) << m_Device->m_ErrorMessage;
    EXPECT_FALSE(ReportHas("Special Test Log"));
}

TEST_F(RdtForms, DramOnlyWithNeitherTimesNorDramLogFails) {
    StartRdtDrive([](sim::SlotConfig& slot) {
        PassingDrive(slot);
        // No cycles means no temperature rows, and the reset below removes the DRAM log. A full
        // read-out passes without a DRAM log, but here both sources are missing and the read-out
        // fails.
        slot.drive.rdt.cycles = 0;
        slot.drive.rdt.sdrResults.reset();
    });
    EXPECT_FALSE(Read({.onlyDram = true}));
    EXPECT_EQ(m_Device->m_ErrorCode, "S_T13");
    EXPECT_EQ(m_Device->m_ErrorMessage, "[end]CE_0, Temperature_Time Log is empty!!!");
}

TEST_F(RdtForms, DynamicCeMapMarksTheRecord) {
    Param("Options", "AutoCapacity_DynamicCE_En", "1");
    StartRdtDrive(PassingDrive);
    ASSERT_TRUE(Read()) << m_Device->m_ErrorMessage;
    EXPECT_TRUE(HasLine("   Get CE Map=303, bIsDynamicCE=1 "));  // positions 0, 1, 8, 9
    EXPECT_EQ(m_Record[12], 0x02);
    // Positions 0, 1, 8 and 9 are bits of the map: 1 + 2 + 0x100 + 0x200 = 0x303.
    EXPECT_EQ(m_Device->m_CEMap, 0x0303);
}

TEST_F(RdtForms, TotalTestingTimeAddsFlashDramAndWaitTimes) {
    StartRdtDrive([](sim::SlotConfig& slot) {
        PassingDrive(slot);
        slot.drive.rdt.stepsPerCycle = 1;
        // 7081234 ms is cut to 7081 s, and the two DRAM passes of 60 s bring the total to 7201 s,
        // which prints as 2:0:1.
        slot.drive.rdt.stepMs = 7081234;
    });
    ASSERT_TRUE(Read()) << m_Device->m_ErrorMessage;
    EXPECT_TRUE(HasLine("        Flash testing time= 7081 seconds "));
    EXPECT_TRUE(HasLine("   RDT Total testing time= 2:0:1. "));
    EXPECT_EQ(m_Device->m_RDTTotalSeconds, 7201u);
}

TEST_F(RdtForms, SerialNumberInFileNamesStaysInItsFolder) {
    StartRdtDrive([](sim::SlotConfig& slot) {
        PassingDrive(slot);
        // The slashes, the backslash and the colon each become an underscore in the file name
        // while the dots stay, giving A_.._.._B_C. The header line inside the file keeps the
        // serial number unchanged.
        slot.drive.serialNumber = "A/../..\\B:C";
    });
    ASSERT_TRUE(Read()) << m_Device->m_ErrorMessage;
    for (const char* kind : {"Temperature", "BadBlock", "ECCBit", "DDR"}) {
        const std::string file = Csv(kind, "A_.._.._B_C");
        EXPECT_EQ(file.rfind("Serial Number: A/../..\\B:C   F/W", 0), 0u) << kind;
    }
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root() / "Log")) {
        // Counts over the whole Log tree, so a CSV file written to another folder there would
        // raise the total above four.
        files += entry.is_regular_file() && entry.path().extension() == ".csv";
    }
    EXPECT_EQ(files, 4u);
}

TEST_F(RdtForms, NoCsvFilesUnlessAsked) {
    StartRdtDrive(PassingDrive);
    ASSERT_TRUE(Read({.saveCsv = false})) << m_Device->m_ErrorMessage;
    EXPECT_FALSE(Exists("Log/RDT"));
    EXPECT_TRUE(HasLine("   1,1,30,SDR Test PASS,60000 "));
}

// Thousands of rows go to the report through one open file, in order, between the report's
// own lines.
TEST_F(RdtForms, LongSpecialTableInTheReport) {
    constexpr std::uint32_t kRows = 5000;
    StartRdtDrive([](sim::SlotConfig& slot) {
        PassingDrive(slot);
        slot.drive.rdt.special.clear();
        for (std::uint32_t block = 0; block < kRows; ++block) {
            slot.drive.rdt.special.push_back(
                {sim::RdtSpecialTable::SlcStl, 1, block, sim::kRdtPass, 2, 7});
        }
    });
    ASSERT_TRUE(Read()) << m_Device->m_ErrorMessage;
    // Takes the table title, the column heading, 5000 rows and the title of the next table, which
    // makes kRows + 3 lines. A lost row or a foreign line in between would shift the last two
    // lines checked.
    const auto lines = LinesFrom("   SLC Special Test Log(STL): ", kRows + 3);
    ASSERT_EQ(lines.size(), kRows + 3);
    EXPECT_EQ(lines[2], "   2000,1,0,0,0,0,1.500,7,0,35,PASS ");
    EXPECT_EQ(lines[kRows + 1], "   2000,1,0,1,4999,135,2.499,7,0,45,PASS ");
    EXPECT_EQ(lines[kRows + 2], "   TLC Baking Test Log(BTL): ");
}

TEST_F(RdtForms, LogWithoutAnInformationRecord) {
    StartRdtDrive([](sim::SlotConfig& slot) {
        PassingDrive(slot);
        slot.drive.rdt.resultCode.reset();
    });
    // Stands in for a code left from an earlier read-out: without an information record the value
    // has to be reset to 0, not kept.
    m_Device->m_RDTResultCode = 0x99;
    ASSERT_TRUE(Read()) << m_Device->m_ErrorMessage;
    // Read clears this buffer before the call, so zeros here mean that no field was filled in.
    EXPECT_EQ(m_Record, (std::array<std::uint8_t, 64>{}));
    EXPECT_EQ(m_Device->m_RDTResultCode, 0u);
    EXPECT_FALSE(ReportHas("RDT total time="));
    EXPECT_FALSE(ReportHas("Get CE Map=f"));
}

}  // namespace
