// Failures at the bring-up of the stations' flows. A tester slot without a card ends with the
// no-card tile (state 4, white and empty) and "P_A01" as the slot's result text, not the fail tile;
// it is an empty slot, not a failed drive: no results-list line, no Error_ log, Fail_Log or
// serial-number record entry, and no serial number drawn. A controller that is not of the family
// fails the IC-version check with the flows' own "I_V01". The RDT read-out still keeps its copy
// of the report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "station_bench_fixture.h"
#include "station_records.h"

namespace {

using flow_test::StationBenchTest;

// A slot no other test uses (the flows here store no block records).
constexpr int kSlot = 48;

class NoCardFlows : public StationBenchTest {
protected:
    static std::string SerialCounter() {
        return platform::GetProfileString("C:\\SATA_Setting.ini", "General Info", "SerialNum", "");
    }

    // Nothing in the station's records names the slot: the results list, the Error_ logs, the
    // Fail_Log copies and the serial-number record.
    static void ExpectNoRecordOfTheSlot(const std::string& logRoot, const std::string& resultsList) {
        EXPECT_EQ(flow_test::ResultsListLines(resultsList).count(kSlot), 0u);
        const std::filesystem::path root = platform::ToHostPath(logRoot);
        const std::string slotKey = platform::Format("SlotNo:%02d", kSlot);
        for (const auto& entry : std::filesystem::directory_iterator(root)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("Error_")) {
                std::string bytes;
                platform::ReadWholeFile(entry.path().string(), bytes);
                EXPECT_EQ(bytes.find(slotKey), std::string::npos) << name << ": " << bytes;
            }
        }
        if (std::filesystem::exists(root / "Fail_Log")) {
            for (const auto& entry : std::filesystem::directory_iterator(root / "Fail_Log")) {
                EXPECT_FALSE(entry.path().filename().string().ends_with(
                    platform::Format("_%d.txt", kSlot)))
                    << entry.path();
            }
        }
        EXPECT_TRUE(platform::GetProfileSection(logRoot + "\\SATA_RecordSN.ini",
                                                platform::Format("Port-%d Error", kSlot))
                        .empty());
    }
};

TEST_P(NoCardFlows, EveryFlowShowsTheNoCardTile) {
    sim::SlotConfig empty = Drive(kSlot);
    empty.drive.present = false;
    UseBench({empty});
    struct Case {
        const char* station;
        std::int32_t jobMode;  // 0: the station's own, as the main page posts it
        const char* onlyDoISP;
    };
    const std::vector<Case> cases = {
        {"EraseAll", 0, "0"}, {"RDT", 0, "0"}, {"RDTResult", 0, "0"}, {"UpdateFW", 0, "0"},
        {"MP", 0, "1"},       {"MP", 0, "0"},  {"QC", 0, "0"},        {"RDTResult", 4, "0"},
    };
    const std::string counter = SerialCounter();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.station) + " mode " + std::to_string(c.jobMode));
        Param("Options", "OnlyDoISP", c.onlyDoISP);
        flow_test::SlotOutcome outcome;
        if (c.jobMode == 0) {
            auto run = RunStation(c.station);
            outcome = OutcomeOf(*run, kSlot);
            ExpectNoRecordOfTheSlot(run->LogRoot(), run->ResultsListPath());
        } else {
            outcome = RunJob(c.jobMode, c.station, kSlot);
            ExpectNoRecordOfTheSlot("C:\\Log", gResultsListPath.Get());
        }
        EXPECT_EQ(outcome.slotResult, 4);
        EXPECT_EQ(outcome.resultText, "P_A01");
        EXPECT_EQ(outcome.tileText, "");
        EXPECT_EQ(outcome.tileBackground, platform::Rgb(255, 255, 255)) << "missing, not failed";
        EXPECT_EQ(outcome.report.find("[ End ] Time:"), std::string::npos);
        EXPECT_EQ(outcome.report.find("Serial Number"), std::string::npos) << outcome.report;
        EXPECT_EQ(SerialCounter(), counter) << "an empty slot takes no serial number";
    }
    // Only the RDT read-out copies its report (its station word names the copy).
    std::size_t copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Root() / "Log")) {
        copies += entry.path().filename().string().find("_RDTResult_") != std::string::npos;
    }
    EXPECT_EQ(copies, 1u);
}

class UnknownControllerFlows : public StationBenchTest {};

TEST_P(UnknownControllerFlows, EveryFlowThatChecksTheICVersionFailsIt) {
    sim::SlotConfig unknown = Drive(kSlot);
    unknown.drive.icVersionCode = 3;
    UseBench({unknown});
    for (const char* station : {"EraseAll", "RDT", "RDTResult", "UpdateFW"}) {
        SCOPED_TRACE(station);
        auto run = RunStation(station);
        ExpectFailed(OutcomeOf(*run, kSlot), "I_V01", "IC ver error!!");
    }
    EXPECT_TRUE(OnDrive(kSlot, [](sim::Controller& drive) {
        return drive.media.eraseTypes.empty() && drive.firmware.programCount == 0;
    }));
}

// A drive the station may not open (access denied: device permissions on Linux): the flows keep
// their codes, and every failure block says the device did not open and why, not "OS error 0".
class UnopenableDriveFlows : public StationBenchTest {};

TEST_P(UnopenableDriveFlows, EveryFailureBlockSaysTheDeviceDidNotOpen) {
    sim::SlotConfig denied = Drive(kSlot);
    denied.openError = platform::kErrorAccessDenied;
    UseBench({denied});
    for (const char* station : {"EraseAll", "RDT", "MP", "QC"}) {
        SCOPED_TRACE(station);
        auto run = RunStation(station);
        const flow_test::SlotOutcome outcome = OutcomeOf(*run, kSlot);
        EXPECT_EQ(outcome.slotResult, 0);
        EXPECT_EQ(outcome.stateText, "Error");
        std::size_t blocks = 0;
        for (std::size_t at = outcome.report.find("[ Fail ]"); at != std::string::npos;
             at = outcome.report.find("[ Fail ]", at + 1)) {
            const std::size_t end = outcome.report.find("[ Error End ]", at);
            const std::string block = outcome.report.substr(at, end - at);
            EXPECT_NE(block.find("OS LastError : [ 5 ] \r\n"), std::string::npos) << block;
            EXPECT_NE(block.find("Device Not Opened : "), std::string::npos) << block;
            EXPECT_NE(block.find(", Access is denied. (OS error 5) \r\n"), std::string::npos)
                << block;
            ++blocks;
        }
        EXPECT_GE(blocks, 1u) << outcome.report;
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, UnopenableDriveFlows,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         sim_test::ModeName);

INSTANTIATE_TEST_SUITE_P(BothModes, UnknownControllerFlows,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         sim_test::ModeName);

INSTANTIATE_TEST_SUITE_P(TesterOnly, NoCardFlows, ::testing::Values(sim::BenchMode::Tester),
                         sim_test::ModeName);

}  // namespace
