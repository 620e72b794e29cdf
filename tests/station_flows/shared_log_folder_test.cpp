// Two station programs on one station log folder, each running MP on 24 simulated bridges with
// slots numbered 1 to 24, started together. Their same-numbered slots start and end in the same
// seconds (both programs run in the same virtual time), so their records meet on the same keys:
// every passed drive still has its results-list line and its PASS record, and every failure its
// Error_ log entry and its Port error record.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "file_formats/crc16.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "platform/file_system.h"
#include "platform/ini_document.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "sim/bench.h"
#include "sim/fault_rule.h"
#include "slot_engine/slot_device.h"
#include "station_flows/station_run.h"
#include "station_records.h"
#include "station_run_samples.h"
#include "support/after_rdt_drive.h"
#include "support/forked_programs.h"
#include "support/run_station_fixture.h"
#include "support/sim_bench_fixture.h"

namespace {

constexpr int kPrograms = 2;
constexpr int kSlotsEach = 24;
// Drives whose IDENTIFY fails: with KeepSN they fail before they have a serial number.
const std::set<int> kNoSerialFailures = {3, 10, 17, 24};
// The serial-number record's entry the station puts in each section when it makes the file.
constexpr char kRecordPlaceholderKey[] = "[Year-Month-Day-Hour-Minute-Second]";

// The checksum as the results list defines it, over the lines of `bytes`.
std::uint16_t LinesChecksum(const std::string& bytes) {
    std::uint16_t crc = 0;
    InitCrc16(crc);
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        const std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.rfind("//", 0) != 0) {
            UpdateCrc16Text(crc, line);
        }
        start = end == std::string::npos ? bytes.size() : end + 2;
    }
    return crc;
}

class SharedLogFolderTest : public oxbend_test::RunStationTest {
protected:
    void SetUp() override {
        RunStationTest::SetUp();
        ASSERT_TRUE(oxbend_test::RunMPWithoutRDTLogs(Root()));
        sim::BenchConfig config;
        config.mode = sim::BenchMode::Bridge;
        for (int slotNo = 1; slotNo <= kSlotsEach; ++slotNo) {
            config.slots.push_back(flow_test::SampleDrive(slotNo));
        }
        m_Bench = sim::Bench::Create(config);
        m_Map = std::make_unique<sim_test::MapScope>(*m_Bench);
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "VL_U2A", "1");
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "TestStation", "MP");
        // Each drive keeps the serial number it holds; these drives hold none and draw one.
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "KeepSN", "1");
        for (int slotNo = 1; slotNo <= kSlotsEach; ++slotNo) {
            CSlotDevice device(sim_test::DriveNumber(*m_Bench, slotNo),
                               sim_test::LinkModeOf(*m_Bench), 1, slotNo, MakeLogRoot(), nullptr,
                               nullptr);
            ASSERT_EQ(oxbend_test::PrepareDriveAsAfterRDT(device, false), "") << slotNo;
        }
        for (const int slotNo : kNoSerialFailures) {
            m_Bench->Slot(slotNo)->InjectFault(*sim::FaultRule::Parse("ata:EC status=2 always"));
        }
    }

    void TearDown() override {
        m_Map.reset();
        m_Bench.reset();
        RunStationTest::TearDown();
    }

    // What program `program` says of its run: [Files] ResultsList and LogRoot, and [Results] each
    // slot's result text.
    static std::string ProgramFile(int program) {
        return platform::Format("C:\\program%d.ini", program);
    }

    // One station program: runs MP on the bench (a copy of this process's) and writes what it
    // saw to ProgramFile. Its exit status: 0 when the run started and ended.
    int RunProgram(int program) {
        std::vector<StationRunSlot> slots;
        for (int slotNo = 1; slotNo <= kSlotsEach; ++slotNo) {
            slots.push_back({slotNo, sim_test::DriveNumber(*m_Bench, slotNo)});
        }
        CHeadlessStation run("C:\\", sim_test::LinkModeOf(*m_Bench));
        const bool ran = run.Run(slots);
        const std::string out = ProgramFile(program);
        platform::WriteProfileString(out, "Files", "ResultsList", run.ResultsListPath());
        platform::WriteProfileString(out, "Files", "LogRoot", run.LogRoot());
        for (int slotNo = 1; slotNo <= kSlotsEach; ++slotNo) {
            platform::WriteProfileString(out, "Results", std::to_string(slotNo),
                                         run.Result().ResultText(slotNo));
        }
        return ran ? 0 : 1;
    }

    // What a program said of each slot: slot number → result text.
    static std::map<int, std::string> ProgramResults(int program) {
        std::map<int, std::string> results;
        for (const auto& [slot, text] :
             platform::GetProfileSection(ProgramFile(program), "Results")) {
            results[platform::TextToInt(slot)] = text;
        }
        return results;
    }

    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<sim_test::MapScope> m_Map;
};

TEST_F(SharedLogFolderTest, TwoProgramsOnOneFolderKeepEveryDrivesRecords) {
    ASSERT_TRUE(oxbend_test::RunForkedPrograms(
        kPrograms, [this](int program) { return RunProgram(program); }));

    // How many drives of each slot number passed and failed, by the programs' own results.
    std::map<int, int> passed;
    std::map<int, int> failed;
    for (int program = 0; program < kPrograms; ++program) {
        const auto results = ProgramResults(program);
        ASSERT_EQ(results.size(), static_cast<std::size_t>(kSlotsEach));
        for (const auto& [slotNo, text] : results) {
            SCOPED_TRACE(platform::Format("program %d slot %d", program, slotNo));
            EXPECT_EQ(text, kNoSerialFailures.count(slotNo) ? "I_B06" : "0_00");
            ++(text == "0_00" ? passed : failed)[slotNo];
        }
    }
    const std::string resultsList =
        platform::GetProfileString(ProgramFile(0), "Files", "ResultsList", "");
    const std::string logRoot = platform::GetProfileString(ProgramFile(0), "Files", "LogRoot", "");
    EXPECT_EQ(platform::GetProfileString(ProgramFile(1), "Files", "ResultsList", ""), resultsList);

    // One results-list line per drive; the passed drives' serial numbers all differ.
    const auto lines = platform::GetProfileSection(resultsList, "Results List");
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(kPrograms * kSlotsEach));
    std::map<int, std::set<std::string>> passSerials;
    std::map<int, int> failLines;
    for (const auto& [key, value] : lines) {
        const std::vector<std::string> fields = flow_test::ResultsListFields(value);
        ASSERT_GE(fields.size(), 10u) << value;
        const int slotNo = platform::TextToInt(fields[1].substr(fields[1].find('_') + 1));
        if (fields[9] == "Pass") {
            EXPECT_FALSE(fields[5].empty()) << key;
            passSerials[slotNo].insert(fields[5]);
        } else {
            EXPECT_EQ(fields[5], "") << key;
            ++failLines[slotNo];
        }
    }

    const std::string record = logRoot + "\\SATA_RecordSN.ini";
    const std::string errorLog = logRoot + "\\Error_Init.log";
    const auto errors = platform::GetProfileSection(errorLog, "Error List");
    for (int slotNo = 1; slotNo <= kSlotsEach; ++slotNo) {
        SCOPED_TRACE(platform::Format("slot %d", slotNo));
        EXPECT_EQ(passSerials[slotNo].size(), static_cast<std::size_t>(passed[slotNo]));
        EXPECT_EQ(failLines[slotNo], failed[slotNo]);

        // A PASS record for every passed drive, with its serial number.
        std::set<std::string> recorded;
        for (const auto& [key, serial] :
             platform::GetProfileSection(record, platform::Format("Tester-%d PASS", slotNo))) {
            if (key != kRecordPlaceholderKey) {
                recorded.insert(serial);
            }
        }
        EXPECT_EQ(recorded.size(), static_cast<std::size_t>(passed[slotNo]));
        EXPECT_EQ(recorded, passSerials[slotNo]);

        // An Error_ log entry and a Port error record for every failure.
        int errorEntries = 0;
        for (const auto& [key, value] : errors) {
            errorEntries += key.find(platform::Format("SlotNo:%02d", slotNo)) != std::string::npos;
        }
        EXPECT_EQ(errorEntries, failed[slotNo]);
        const auto portErrors =
            platform::GetProfileSection(record, platform::Format("Port-%d Error", slotNo));
        EXPECT_EQ(static_cast<int>(portErrors.size()), failed[slotNo]);
    }
    std::set<std::string> allSerials;
    for (const auto& [slotNo, serials] : passSerials) {
        allSerials.insert(serials.begin(), serials.end());
    }
    EXPECT_EQ(allSerials.size(), static_cast<std::size_t>(kPrograms * kSlotsEach -
                                                          kPrograms * kNoSerialFailures.size()));

    // The checksum follows the entries as they were written one after the other: replayed from
    // the list without its entries, each with the checksum of the file before it, it ends alike.
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(resultsList, bytes));
    platform::CIniDocument start(bytes);
    start.RemoveSection("Results List");
    start.RemoveKey("Base Info", "Checksum");
    ASSERT_TRUE(platform::WriteWholeFile("C:\\replay.txt", start.Serialize()));
    for (const auto& [key, value] : lines) {
        platform::WriteProfileString("C:\\replay.txt", "Results List", key, value);
        std::string replayed;
        platform::ReadWholeFile("C:\\replay.txt", replayed);
        platform::WriteProfileString("C:\\replay.txt", "Base Info", "Checksum",
                                     platform::Format("%04x", LinesChecksum(replayed)));
    }
    std::string replayed;
    platform::ReadWholeFile("C:\\replay.txt", replayed);
    EXPECT_EQ(replayed, bytes);
}

}  // namespace
