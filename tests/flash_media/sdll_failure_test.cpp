// How the timing-window scan fails: each failure with its code, its message, whether it writes
// the failure block, and the report and log lines it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_formats/settings_paths.h"
#include "platform/profile.h"
#include "sdll_fixture.h"
#include "support/fault_rule_helpers.h"

namespace {

using sdll_test::Cdb;
using sdll_test::InterposedDevice;
using sdll_test::IsKey;
using sdll_test::IsVendor;
using sdll_test::SdllScanTest;

// Runs the timing-window scan against a simulated drive that is made to fail at a chosen point,
// and checks what the failure leaves behind. A table of cases drives most of it: each row shapes
// the drive, injects faults, adjusts settings or the interposed device, and states the expected
// error code, message and report lines. The order matters, because faults and the interposed
// device attach to a bench that exists only once the drive is started. Two further tests cover a
// failed scan after a good one, and drive geometries refused before any scan command is sent. This
// value is the OS error that the interposed device returns for a command it refuses.
constexpr std::uint32_t kOsErrorGeneral = 31;

// One row of the table. The first four members set the failure up in the order Run uses them, the
// rest are what it must leave.
struct FailureCase {
    const char* name;
    // Changes the slot's configuration before the bench is created from it; later changes go
    // through `faults` and `arrange`.
    std::function<void(sim::SlotConfig&)> bench;
    // Fault rules as text, parsed and injected into the simulated slot after the start. They act
    // behind the interposed device, so a command that device fails never reaches them.
    std::vector<const char*> faults;
    // Settings and interposed failures, after the drive is up.
    std::function<void(SdllScanTest&, CSlotDevice&, InterposedDevice&)> arrange;
    const char* code;
    const char* message;
    // Also checked when false: the report must then hold no failure block at all.
    bool failBlock;
    std::vector<const char*> reportLines;  // plain report lines the failure leaves
};

void NoBench(sim::SlotConfig&) {}

// A drive whose best duty is duty code 0, the only one scanned by default, with its windows
// changed by `change`.
std::function<void(sim::SlotConfig&)> AtDutyZero(
    std::function<void(sim::SdllWindowModel&)> change) {
    // `change` is captured by value because the returned function is kept in the static case
    // table, long after this call has ended. It runs after the duty is set. With duty 0 best on
    // both channels, the cases expect the configured limits themselves in the report.
    return [change](sim::SlotConfig& s) {
        s.drive.sdll.bestDuty = {0, 0};
        change(s.drive.sdll);
    };
}
void NoArrange(SdllScanTest&, CSlotDevice&, InterposedDevice&) {}

// Every key after the first command that `armed` accepts fails.
std::function<std::uint32_t(const Cdb&)> KeysFailAfter(std::function<bool(const Cdb&)> armed,
                                                       int armingCommands = 1) {
    // The count lives behind a shared pointer because InterposedDevice copies the function for
    // each command it handles; a counter held by value would start again at 0 in every copy.
    auto seen = std::make_shared<int>(0);
    return [armed, armingCommands, seen](const Cdb& cdb) -> std::uint32_t {
        // Tested before counting, so the arming command itself still goes through. With
        // armingCommands = 2, the second match raises the count to 2 and the next key is the first
        // to fail.
        if (*seen >= armingCommands && IsKey(cdb)) {
            return kOsErrorGeneral;
        }
        if (armed(cdb)) {
            ++*seen;
        }
        return 0;
    };
}

class SdllFailureTest : public SdllScanTest {
protected:
    void Run(const FailureCase& c) {
        SCOPED_TRACE(c.name);
        // Each case starts from the fixture's settings.
        std::filesystem::remove(Root() / "param.ini");
        // A flash map left by an earlier case would put names into the brackets of the CE message,
        // where the case without a map expects [].
        std::filesystem::remove_all(Root() / "Configuration" / "Flash Map Cfg");
        WriteFile("Configuration/System/MPToolSetting.ini", "[General Info]\r\nTestStation=MP\r\n");
        // StartDrive tears down the previous bench and device, so faults, error fields and the
        // interposed device of one case do not reach the next.
        CSlotDevice& device = StartDrive(sim::BenchMode::Tester, c.bench);
        for (const char* fault : c.faults) {
            Slot().InjectFault(oxbend_test::ParsedFault(fault));
        }
        // Has to follow StartDrive, since it registers itself on the device path of the bench just
        // created. `device` then talks to the drive through it.
        InterposedDevice& device2 = Interpose();
        c.arrange(*this, device, device2);
        EXPECT_FALSE(device.Scan_Flash_SDLL());
        EXPECT_EQ(device.m_ErrorCode, c.code);
        EXPECT_EQ(device.m_ErrorMessage, c.message);
        EXPECT_EQ(HasFailBlock(), c.failBlock);
        if (c.failBlock) {
            // The block's line ends with a space before the line break, and messages that already
            // end in a space keep theirs as well.
            EXPECT_TRUE(ReportHas(std::string("[ Fail ]  Error Message : ") + c.message + " \r\n"));
        }
        for (const char* line : c.reportLines) {
            // The whole line is compared, with three leading spaces and one trailing space, so a
            // reportLines entry holds just the text between them.
            EXPECT_TRUE(ReportHasLine(std::string("   ") + line + " ")) << line;
        }
        EXPECT_FALSE(ReportHas("Scan Window Process OK"));
    }
};

void UseStationClockAndInterface(SdllScanTest&, CSlotDevice&, InterposedDevice&) {
    platform::WriteProfileString(kMPToolSettingPath, "General Info", "UseIniClkInterface", "1");
    // 200 MHz is above the 100 MHz allowed on interface 1, which the report shows as FLH_IF=1.
    platform::WriteProfileString(".\\param.ini", "04_MP", "Flash Clock", "200");
    platform::WriteProfileString(".\\param.ini", "04_MP", "Flash Interface", "1");
    // The [Options] codes replace the record's bytes only after the check.
    platform::WriteProfileString(".\\param.ini", "Options", "FlashClock", "3");
}

void PadFailureWithFlashMap(SdllScanTest&, CSlotDevice&, InterposedDevice&) {
    std::filesystem::create_directories("Configuration/Flash Map Cfg");  // the station folder
    platform::WriteProfileString(kMPToolSettingPath, "General Info", "FlashTypeFile", "Map.ini");
    platform::WriteProfileString(kMPToolSettingPath, "General Info", "FlashCEType", "TypeA");
    // The map turns CE numbers into names for the message. F0 holds CE 0 to 3 and F1 holds CE 8
    // and 9, so failing CEs 2 and 9 give [F0,1].
    platform::WriteProfileString(".\\Configuration\\Flash Map Cfg\\Map.ini", "TypeA", "F0",
                                 "CE0,CE1,CE2,CE3;");
    platform::WriteProfileString(".\\Configuration\\Flash Map Cfg\\Map.ini", "TypeA", "F1",
                                 "CE8,CE9;");
}

void ScanAllDuties(SdllScanTest&, CSlotDevice&, InterposedDevice&) {
    // Widens the scan from duty 0 alone to the whole duty order; the cases using this expect duty
    // 15 in their report lines.
    platform::WriteProfileString(".\\param.ini", "Options", "Start_REB_Duty", "0");
    platform::WriteProfileString(".\\param.ini", "Options", "End_REB_Duty", "16");
}

const std::vector<FailureCase>& Cases() {
    // Built once and shared. The command filters with a memory are created inside the `arrange`
    // lambdas, so each run of a case starts with a fresh count.
    static const std::vector<FailureCase> cases = {
        {"clock above 100 MHz on interface 1",
         NoBench,
         {},
         UseStationClockAndInterface,
         "S_xMC",
         "Flash Clock > 100MHz, Must use Toggle2 to run !!!, set FLH_Interface=1",
         true,
         {"FLH_IF=1"}},
        {"pad and drive record refused",
         NoBench,
         {"ata:31/AA status=2"},
         NoArrange,
         "I_x101",
         "Issue Vender_InitialPadAndDrive Command Failed !!!",
         true,
         {}},
        {"pad and drive record refused by CEs",
         [](sim::SlotConfig& s) { s.drive.sdll.padFailCes = (1u << 2) | (1u << 9); },
         {},
         PadFailureWithFlashMap,
         "I_x101",
         "Issue Vender_InitialPadAndDrive Command Failed !!!  Fail CE: 2,9,[F0,1]",
         true,
         {"ErrorID=0x04, ErrorInfo=0x0204"}},
        {"pad and drive record refused by CEs, no flash map",
         [](sim::SlotConfig& s) { s.drive.sdll.padFailCes = 1u << 3; },
         {},
         NoArrange,
         "I_x101",
         "Issue Vender_InitialPadAndDrive Command Failed !!!  Fail CE: 3,[]",
         true,
         {}},
        {"key refused before the pad and drive record",
         NoBench,
         {},
         [](SdllScanTest&, CSlotDevice&, InterposedDevice& d) {
             // The system information read (21/13) passes and arms the filter, so the next key
             // fails before the pad and drive record is sent. This is the one case in the table
             // that expects no failure block.
             d.FailWhen(KeysFailAfter([](const Cdb& c) { return IsVendor(c, 0x21, 0x13); }));
         },
         "I_x01",
         "Issue Set AP key command Fail.",
         false,
         {"Set AP Key retry = 4"}},
        {"register read refused",
         NoBench,
         {"ata:21/61 status=2"},
         NoArrange,
         "I_x33",
         "Failed! Read4ByteReg command Failed !!",
         true,
         {}},
        {"register address refused",
         NoBench,
         {"ata:31/24 status=2"},
         NoArrange,
         "I_x33",
         "Failed! DirectWriteSRAM command Failed !!",
         true,
         {}},
        {"duty register write refused",
         NoBench,
         {"ata:31/60 status=2"},
         NoArrange,
         "I_x33",
         "Failed! Write4ByteReg command Failed !!",
         true,
         {}},
        {"reference page refused",
         NoBench,
         {"ata:31/21 status=2"},
         NoArrange,
         "T_x17",
         "Issue CACHE_WRITE_FLASH Command Failed !!!",
         true,
         {}},
        {"key refused before a sweep",
         NoBench,
         {},
         [](SdllScanTest&, CSlotDevice&, InterposedDevice& d) {
             // The second duty register write comes right before the first sweep's key.
             d.FailWhen(KeysFailAfter([](const Cdb& c) { return IsVendor(c, 0x31, 0x60); }, 2));
         },
         "I_x01",
         "Issue Set AP key command Fail.",
         true,
         {"Scan Window APKey Fail"}},
        {"result sector not read",
         NoBench,
         {"ata:21/12 status=2"},
         NoArrange,
         "I_S21",
         "Issue DirectReadSRAM Command Failed !!!",
         true,
         {}},
        {"second system information read refused",
         NoBench,
         {},
         [](SdllScanTest&, CSlotDevice&, InterposedDevice& d) {
             // The first system information read has to succeed or the scan would stop at its
             // start. The flag is set by the first sweep command (31/AB), so the read that fails
             // is the one after the sweeps. It is shared for the same reason as the count in
             // KeysFailAfter.
             auto swept = std::make_shared<bool>(false);
             d.FailWhen([swept](const Cdb& c) -> std::uint32_t {
                 *swept = *swept || IsVendor(c, 0x31, 0xAB);
                 return *swept && IsVendor(c, 0x21, 0x13) ? kOsErrorGeneral : 0;
             });
         },
         "I_x08",
         "Issue GetSystemInfo Command Failed.",
         true,
         {}},
        {"no window at any duty",
         [](sim::SlotConfig& s) {
             // Bits 0, 1, 8 and 9 are set, the four CEs named in the message; each byte on its own
             // is 3, as in the Mapping0 and Mapping1 line.
             s.drive.cePositionMask = 0x0303;
             // A minimum above the maximum leaves no window at any duty, so the scan goes through
             // all duties without a result.
             s.drive.sdll.readMin = 0x120;
             s.drive.sdll.readMax = 0x100;
         },
         {},
         ScanAllDuties,
         "I_x96",
         "Issue Can Not Find Window!!!  CE_0 CE_1 CE_8 CE_9",
         true,
         {"Mapping0: 3 Mapping1: 3", "FailCE[0][0]= 1", "FailCE[0][2]= 0", "FailCE[1][1]= 1",
          "Fail Duty : 15", "Issue Can Not Find CH1-Read-Max Bank : 1 Die : 0 Data : 0xAAAA!!!"}},
        {"every sweep aborted",
         NoBench,
         {"ata:31/AB status=2 always"},
         ScanAllDuties,
         "I_x96",
         "Issue Can Not Find Window!!! ",
         true,
         {"Scan_SDLL Command Abort!!.Duty:15 Bank:1  Die:0", "FailCE[1][1]= 0"}},
        {"an aborted sweep leaves its die unmeasured",
         NoBench,
         {"ata:31/AB status=2"},
         NoArrange,
         "D_S14",
         "     Duty_0 CH_0 Bank_0 Die_0 : Read Win = 0  < 50 !!",
         true,
         {"Scan_SDLL Command Abort!!.Duty:0 Bank:0  Die:0", "Fail Duty : 0",
          "Find Read Max Duty :Ch_0 Duty_0 Ch_1 Duty_0"}},
        {"read window narrower than the criterion",
         AtDutyZero([](sim::SdllWindowModel& m) {
             // 0x120 - 0x100 = 32, below the criterion of 50 that applies when no key sets
             // another. The reported 0x110 is the middle of the two.
             m.readMin = 0x100;
             m.readMax = 0x120;
         }),
         {},
         NoArrange,
         "D_S14",
         "     Duty_0 CH_0 Bank_0 Die_0 : Read Win = 32  < 50 !!",
         true,
         {"     Duty_0: Bank_0: Die_0: Read Win=0x110(Min=0x100, Max=0x120)"}},
        {"write window narrower than a criterion of 100",
         AtDutyZero([](sim::SdllWindowModel& m) {
             // 0x163 - 0x100 = 99, one short of the criterion set below.
             m.writeMin = 0x100;
             m.writeMax = 0x163;
         }),
         {},
         [](SdllScanTest&, CSlotDevice&, InterposedDevice&) {
             // With the criterion of 50 a width of 99 would pass, so this case also proves that
             // the key is read.
             platform::WriteProfileString(".\\param.ini", "Options", "Scan_Window_Criteria", "100");
         },
         "D_S14",
         "     Duty_0 CH_0 Bank_0 Die_0 : Write Win = 99  < 100 !!",
         true,
         {"Set Scan Window Criteria : 100"}},
        {"read minimum above its maximum",
         AtDutyZero([](sim::SdllWindowModel& m) { m.readMin = 0x0C0; }),
         {"ata:21/12 answer[3]=0 always"},
         NoArrange,
         "D_S15",
         "     Duty_0 CH_0 Bank_0 Die_0 : Read_Min : 192  > Read_Max : 160 !!",
         true,
         {"  Duty_0: CH_0: Read_Min : 192 Read_Max : 160 (Range : 0)"}},
        {"write minimum above its maximum",
         AtDutyZero([](sim::SdllWindowModel& m) { m.writeMin = 0x0C0; }),
         {"ata:21/12 answer[7]=0 always"},
         NoArrange,
         "D_S15",
         "     Duty_0CH_0 Bank_0 Die_0 : Write_Min : 192  > Write_Max : 144 !!",
         true,
         {}},
    };
    return cases;
}

TEST_F(SdllFailureTest, EachFailureWithItsCodeMessageAndBlock) {
    for (const FailureCase& c : Cases()) {
        Run(c);
    }
}

TEST_F(SdllFailureTest, AFailedScanLeavesEarlierResultsAndClosesItsLog) {
    CSlotDevice& device =
        StartDrive(sim::BenchMode::Tester, [](sim::SlotConfig& s) { s.drive.sdll.hwRead = 0x105; });
    ASSERT_TRUE(device.Scan_Flash_SDLL()) << device.m_ErrorMessage;
    EXPECT_EQ(device.m_ScanValueRe[1], 0x8005u);
    // Injected only after the first scan has passed, so that there are stored results for the
    // second scan to leave alone.
    Slot().InjectFault(oxbend_test::ParsedFault("ata:21/12 status=2"));
    EXPECT_FALSE(device.Scan_Flash_SDLL());
    EXPECT_EQ(device.m_ScanValueRe[1], 0x8005u);
    const auto log = LogLines();
    // The log stops at its duty range line: the sweep's result could not be read, so nothing was
    // written after it.
    EXPECT_EQ(log.back(), "Duty Range : 0~0");
}

// Geometry the tables cannot hold is refused after the system information, before any command
// of the scan, and leaves no log.
TEST_F(SdllFailureTest, GeometryOutsideTheTablesIsRefusedBeforeTheScan) {
    // The message shows derived values: Bank is ces / channels in whole numbers and SectorPerPage
    // is pageBytes / 512. So 18 CEs on 2 channels show Bank=9, 1 CE on 2 channels shows Bank=0,
    // and 131072 bytes show 256 sectors.
    struct Case {
        std::uint32_t ces;
        std::uint32_t channels;
        std::uint32_t dies;
        std::uint32_t pageBytes;
        const char* shown;  // as the message gives the geometry
    };
    const std::vector<Case> cases = {
        {6, 3, 1, 16384, "Channel=3, Bank=2, Die=1, SectorPerPage=32"},
        {4, 1, 1, 16384, "Channel=1, Bank=4, Die=1, SectorPerPage=32"},
        {18, 2, 1, 16384, "Channel=2, Bank=9, Die=1, SectorPerPage=32"},
        {16, 2, 9, 16384, "Channel=2, Bank=8, Die=9, SectorPerPage=32"},
        {4, 2, 1, 131072, "Channel=2, Bank=2, Die=1, SectorPerPage=256"},
        {1, 2, 1, 16384, "Channel=2, Bank=0, Die=1, SectorPerPage=32"},
    };
    for (const Case& c : cases) {
        CSlotDevice& device = StartDrive(sim::BenchMode::Tester, [&](sim::SlotConfig& s) {
            s.drive.geometry.ceCount = c.ces;
            s.drive.geometry.channels = c.channels;
            s.drive.geometry.diesPerCe = c.dies;
            s.drive.geometry.pageBytes = c.pageBytes;
        });
        InterposedDevice& recorder = Interpose();
        EXPECT_FALSE(device.Scan_Flash_SDLL());
        // A refused system information read gives the same code, so the message is what tells the
        // two apart.
        EXPECT_EQ(device.m_ErrorCode, "I_x08");
        const std::string message =
            std::string("Scan Window: drive geometry not supported (") + c.shown + ") !!!";
        EXPECT_EQ(device.m_ErrorMessage, message);
        EXPECT_TRUE(HasFailBlock());
        // Keys and the system information read are allowed here, as the geometry comes from that
        // read; IsScanCommand matches neither.
        for (const Cdb& cdb : recorder.Cdbs()) {
            EXPECT_FALSE(sdll_test::IsScanCommand(cdb)) << c.shown;
        }
        EXPECT_FALSE(Exists(sdll_test::kLogFile)) << c.shown;
    }
}

}  // namespace
