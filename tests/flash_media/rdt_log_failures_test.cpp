// Each way the RDT read-out fails a drive, with its code and message, and the failures that the
// settings let pass: a drive on the simulated bench for every limit.
#include <gtest/gtest.h>

#include <functional>

#include "platform/profile.h"
#include "rdt_log_drives.h"
#include "rdt_log_fixture.h"
#include "sim/fault_rule.h"

namespace {

using rdt_log_test::PassingDrive;
using rdt_log_test::RdtTesterTest;
using sim::RdtSpecialTable;

// Drives the RDT read-out into its failure paths on the simulated tester bench. A table of cases
// starts from a drive that passes, applies a change to the drive or the settings, runs a read-out
// and compares the return value, the code and message left on the device, and the report. Three
// further tests handle what the table does not express: a CSV file that can't be created, the
// order in which several failures are reported, and a plane limit that is tolerated. The fixture's
// flash map lets the failure messages name packages such as F1.
class RdtFailures : public RdtTesterTest {
protected:
    void SetUp() override {
        RdtTesterTest::SetUp();
        WriteFlashMap();
    }
};

struct Setting {
    const char* section;
    const char* key;
    const char* value;
};

// The result and the code are separate expectations, because a read-out can succeed and still
// leave a code behind, as the skipped DRAM test does. A null code or message is not compared at
// all.
struct Case {
    const char* name;
    std::function<void(sim::SlotConfig&)> drive;
    std::vector<Setting> settings;
    bool passes;
    const char* code;     // the code left, or null
    const char* message;  // the message left (and reported on a failure), or null
};

// The rule text has to parse, because the result is dereferenced directly.
void Fault(sim::SlotConfig& slot, const char* rule) {
    slot.faults.push_back(*sim::FaultRule::Parse(rule));
}

// Six erase fails on the even blocks (plane 0) of CE 1.
void SixBadBlocksInOnePlane(sim::SlotConfig& slot) {
    // The step of two gives blocks 0, 2, 4, 6, 8 and 10. With Scan_MaxBadPercent=1 a plane of 512
    // blocks may have 5 bad ones (5.12 rounded down), so six is one too many.
    for (std::uint32_t block = 0; block < 12; block += 2) {
        slot.drive.rdt.laterBad.push_back({1, block, sim::kRdtEraseFail, false});
    }
}

TEST_F(RdtFailures, EachFailureWithItsCodeAndMessage) {
    using S = sim::SlotConfig;
    const Case cases[] = {
        {"no RDT marks",
         [](S& s) { s.drive.rdt.startMark = s.drive.rdt.endMark = false; },
         {},
         false,
         "M_T18",
         "Don't do RDT Testing !!!"},
        {"end mark only",
         [](S& s) { s.drive.rdt.startMark = false; },
         {},
         false,
         "M_T24",
         "RDT Testing not completed !!!"},
        {"start mark only",
         [](S& s) { s.drive.rdt.endMark = false; },
         {},
         false,
         "M_T24",
         "RDT Testing not completed !!!"},
        {"marks not checked",
         [](S& s) { s.drive.rdt.startMark = false; },
         {{"Options", "Skip_RDT_Status_Check", "1"}},
         true,
         nullptr,
         nullptr},
        {"not the RDT firmware",
         [](S& s) { s.drive.flashName = "SBF0A100"; },
         {},
         false,
         "M_T35",
         "Device NOT run on RDT FW !!!"},
        {"RDT timed out",
         [](S& s) { s.drive.rdt.resultCode = 0x11; },
         {},
         false,
         "I_T52",
         "e_RDT_RESULT_FLH_TEST_TIME_OUT,  total 7200 seconds"},
        {"RDT timed out, with a limit",
         [](S& s) { s.drive.rdt.resultCode = 0x11; },
         {{"RDT", "TimeOutLimit_VL", "3600"}},
         false,
         "I_T52",
         "e_RDT_RESULT_FLH_TEST_TIME_OUT,  total 7200 seconds,  TimeOutLimit 3600 seconds"},
        {"RDT bad blocks over",
         [](S& s) { s.drive.rdt.resultCode = 0x12; },
         {},
         false,
         "I_T53",
         "e_RDT_RESULT_FLH_TEST_BB_OVER, Bad Block Number = 2"},
        {"RDT system block error",
         [](S& s) { s.drive.rdt.resultCode = 0x15; },
         {},
         false,
         "I_T54",
         "e_RDT_RESULT_SYS_BlK_ERROR, error code = 21"},
        {"RDT flash ID error is the flow's",
         [](S& s) { s.drive.rdt.resultCode = 0x13; },
         {},
         true,
         nullptr,
         nullptr},
        {"special test failures over the limit",
         [](S& s) {
             // The message names only F1 and F2: the erase and read fails put their packages on
             // the list, while the compare fail on CE 3 is not expected there.
             s.drive.rdt.special.push_back({RdtSpecialTable::TlcStl, 1, 5, sim::kRdtEraseFail});
             s.drive.rdt.special.push_back({RdtSpecialTable::SlcStl, 2, 6, sim::kRdtReadFail});
             s.drive.rdt.special.push_back({RdtSpecialTable::SlcStl, 3, 6, sim::kRdtCompareFail});
         },
         {},
         false,
         "F_T36",
         "RDT STL Testing failed!!! Replace above abnormal Flash.[F1,2]"},
        {"special test failures within the limit",
         [](S& s) {
             // Two failures against a limit of 2 pass, so reaching the limit is still allowed.
             s.drive.rdt.special.push_back({RdtSpecialTable::TlcStl, 1, 5, sim::kRdtEraseFail});
             s.drive.rdt.special.push_back({RdtSpecialTable::SlcStl, 1, 6, sim::kRdtProgramFail});
         },
         {{"Options", "STL_LaterBad_Spec", "2"}},
         true,
         nullptr,
         nullptr},
        {"special test over ECC",
         [](S& s) {
             // An over-ECC record has a code of its own, F_T37, apart from the F_T36 of the erase,
             // read and program failures.
             s.drive.rdt.special.push_back({RdtSpecialTable::SlcStl, 0, 9, sim::kRdtEccOver});
         },
         {},
         false,
         "F_T37",
         "Have found Over ECC in STL log !!!"},
        {"special test error bits over the criterion",
         [](S& s) {
             // The record itself is marked as passed. Its 26 error bits at cycle 150 are what
             // fails the drive, and only while SpecialTest_CheckECC is set, as the next case
             // shows.
             s.drive.rdt.special.push_back({RdtSpecialTable::TlcStl, 0, 3, sim::kRdtPass, 150, 26});
         },
         {{"Options", "SpecialTest_CheckECC", "1"}},
         false,
         "F_T40",
         "Max Error Bit Over Criteria."},
        {"error bits over the criterion, not checked",
         [](S& s) {
             s.drive.rdt.special.push_back({RdtSpecialTable::TlcStl, 0, 3, sim::kRdtPass, 150, 26});
         },
         {},
         true,
         nullptr,
         nullptr},
        {"baking test failures over the limit",
         [](S& s) {
             // Baking-test failures share the code of the special test; the BTL in the message is
             // what tells them apart.
             s.drive.rdt.special.push_back({RdtSpecialTable::TlcBtl, 3, 4, sim::kRdtProgramFail});
         },
         {},
         false,
         "F_T36",
         "RDT BTL Testing failed!!! Replace above abnormal Flash.[F3]"},
        {"baking test over ECC",
         [](S& s) {
             s.drive.rdt.special.push_back({RdtSpecialTable::SlcBtl, 0, 1, sim::kRdtEccOver});
         },
         {},
         false,
         "F_T37",
         "Have found Over ECC in BTL log !!!"},
        {"a plane over its limit",
         SixBadBlocksInOnePlane,
         {{"Options", "Scan_MaxBadPercent", "1"}},
         false,
         "F_T31",
         "[end]RDT Testing failed!!! Replace above abnormal Flash.[F1]"},
        {"all later bad blocks over the limit",
         [](S&) {},
         {{"Options", "Total_LaterBad_Spec", "1"}},
         false,
         "F_T27",
         "[end]RDT Test Failed, Total Later Bad(2) > Setting Spec.(1)"},
        {"all later bad blocks at the limit",
         [](S&) {},
         {{"Options", "Total_LaterBad_Spec", "2"}},
         true,
         nullptr,
         nullptr},
        {"a DRAM test pass failed",
         [](S& s) {
             // Entry 0 is a pass and 1 a fail, so one failed pass out of two is enough to fail the
             // drive.
             s.drive.rdt.sdrResults = std::vector<std::uint8_t>{0, 1};
         },
         {},
         false,
         "D_T07",
         "[end]SDR Testing Failed, replace it."},
        {"an unrecognised DRAM test result",
         [](S& s) {
             // 7 is none of the named results (0 pass, 1 fail, 2 unknown) and counts as a failure,
             // although the second pass is good.
             s.drive.rdt.sdrResults = std::vector<std::uint8_t>{7, 0};
         },
         {},
         false,
         "D_T07",
         "[end]SDR Testing Failed, replace it."},
        {"a failed DRAM test, skipped",
         [](S& s) {
             s.drive.rdt.sdrResults = std::vector<std::uint8_t>{0, 1};
         },
         {{"RDT", "skip_DRAM", "1"}},
         true,
         "D_T07",
         "[end]SDR Testing Failed, replace it."},
        {"an empty SDR log",
         [](S& s) { s.drive.rdt.sdrResults = std::vector<std::uint8_t>{}; },
         {},
         false,
         "S_T13",
         "[end]CE_0, Temperature_Time Log is empty!!!"},
        {"no SDR log", [](S& s) { s.drive.rdt.sdrResults.reset(); }, {}, true, nullptr, nullptr},
        {"no serial number for the record",
         [](S& s) { s.drive.serialNumber = ""; },
         {{"BardCode Setting", "GetSN_From_SelfBNLog", "1"}},
         false,
         "S_T15",
         "GetSN_From_SelfBNLog is empty, Check used RDT F/W version!"},
        {"temperature log read fails",
         [](S& s) { Fault(s, "ata:21/51 status=2 once"); },
         {},
         false,
         "I_T51",
         "Issue Get_RDT_Temperature_Time_Log command Failed !!"},
        {"special log read fails",
         [](S& s) { Fault(s, "ata:21/54 status=2 once"); },
         {},
         false,
         "I_T51",
         "Issue Get_RDT_BadBlock_SpecialLog command Failed !!"},
        {"bad-block log read fails",
         [](S& s) { Fault(s, "ata:21/50 status=2 once"); },
         {},
         false,
         "I_T51",
         "Issue Get_RDT_BadBlock_Log command Failed !!"},
        {"SDR log read fails",
         [](S& s) { Fault(s, "ata:21/52 status=2 once"); },
         {},
         false,
         "I_T51",
         "Issue Get_RDT_SDR_Log command Failed !!"},
        {"system information fails",
         [](S& s) { Fault(s, "ata:21/13 status=2 once"); },
         {},
         false,
         "I_T08",
         "Issue GetSystemInfo Command Failed."},
        {"a bad-block log beyond what the commands address",
         [](S& s) {
             // Changes a byte of the system information only, not the log records: what the drive
             // announces about its log is enough to make the read-out give up with I_T51.
             s.drive.sysInfoBytes = {{318, 0x01}};
         },
         {},
         false,
         "I_T51",
         "Memory malloc fail !!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Setting& setting : c.settings) {
            Param(setting.section, setting.key, setting.value);
        }
        // Three layers apply in order: the fixture sets the RDT firmware name and both marks,
        // PassingDrive adds its logs, and the case has the last word. The first case depends on
        // this, since it clears marks that the fixture has just set.
        StartRdtDrive([&](sim::SlotConfig& slot) {
            PassingDrive(slot);
            c.drive(slot);
        });
        EXPECT_EQ(Read(), c.passes);
        if (c.code != nullptr) {
            EXPECT_EQ(m_Device->m_ErrorCode, c.code);
        }
        if (c.message != nullptr) {
            EXPECT_EQ(m_Device->m_ErrorMessage, c.message);
            // On a success the message may still be on the device, but its fail line must be
            // absent from the report; on a failure it must be there. The trailing space is part of
            // the report line.
            EXPECT_EQ(ReportHas(std::string("[ Fail ]  Error Message : ") + c.message + " "),
                      !c.passes);
        }
        EXPECT_EQ(ReportHas("[ Success ] [end]Read RDT Log ok. "), c.passes);
        // A key left behind would change later results: with SpecialTest_CheckECC still set, the
        // next case, which expects the same error bits to pass, would fail.
        for (const Setting& setting : c.settings) {
            platform::DeleteProfileKey(".\\param.ini", setting.section, setting.key);
        }
    }
}

TEST_F(RdtFailures, CsvFileThatCannotBeCreated) {
    // A plain file takes the folder's name, so the folder can't be created and opening the CSV
    // file inside it fails.
    WriteFile("Log/RDT/Temperature", "a file where the folder belongs");
    StartRdtDrive(PassingDrive);
    EXPECT_FALSE(Read());
    EXPECT_EQ(m_Device->m_ErrorCode, "A_T08");
    EXPECT_EQ(
        m_Device->m_ErrorMessage,
        "Open Temperature Save File: C:\\Log\\RDT\\Temperature\\Temperature_OXB0000000001_1.csv"
        " Failed!!!");
}

// Several failures of one read-out are each reported; the last stays for the caller.
TEST_F(RdtFailures, FailuresThatLetTheReadOutGoOnAreEachReported) {
    // With these limits the drive breaks three rules at once: 6 bad blocks in a plane that allows
    // 5, one failed DRAM pass, and 8 later bad blocks (2 from PassingDrive plus 6) against 3.
    Param("Options", "Scan_MaxBadPercent", "1");
    Param("Options", "Total_LaterBad_Spec", "3");
    StartRdtDrive([](sim::SlotConfig& slot) {
        PassingDrive(slot);
        SixBadBlocksInOnePlane(slot);
        slot.drive.rdt.sdrResults = std::vector<std::uint8_t>{1};
    });
    EXPECT_FALSE(Read());
    const int plane =
        LineIndex("   [Error] CE: 1, CH: 0, P0, All Bad PrePlane Number(6) over Spec(5) ");
    const int planeFail = LineIndex(
        "[ Fail ]  Error Message : [end]RDT Testing failed!!! Replace above abnormal Flash.[F1] ");
    const int sdrFail =
        LineIndex("[ Fail ]  Error Message : [end]SDR Testing Failed, replace it. ");
    const int totalFail = LineIndex(
        "[ Fail ]  Error Message : [end]RDT Test Failed, Total Later Bad(8) > Setting Spec.(3) ");
    // LineIndex gives a negative number for a line that is not found, so this chain of comparisons
    // proves that the four lines are present as well as their order.
    EXPECT_GT(plane, 0);
    EXPECT_GT(planeFail, plane);
    EXPECT_GT(sdrFail, planeFail);
    EXPECT_GT(totalFail, sdrFail);
    // The total is reported last, so its code replaces F_T31 and D_T07.
    EXPECT_EQ(m_Device->m_ErrorCode, "F_T27");
    EXPECT_FALSE(ReportHas("[end]Read RDT Log ok."));
}

TEST_F(RdtFailures, PlanesOverTheLimitAreOnlyListedWhenTolerated) {
    Param("Options", "Scan_MaxBadPercent", "1");
    StartRdtDrive([](sim::SlotConfig& slot) {
        PassingDrive(slot);
        SixBadBlocksInOnePlane(slot);
    });
    EXPECT_TRUE(Read({.tolerateOverLimit = true})) << m_Device->m_ErrorMessage;
    EXPECT_TRUE(HasLine("   [Error] CE: 1, CH: 0, P0, All Bad PrePlane Number(6) over Spec(5) "));
    EXPECT_FALSE(ReportHas("F_T31"));
    // Only the six even blocks count here. PassingDrive also has a later bad block on CE 1, but
    // 0x105 is 261, an odd number, and so belongs to plane 1.
    EXPECT_EQ(m_BlockInfo.RDTBad[1][0][0][0], 6u);
}

}  // namespace
