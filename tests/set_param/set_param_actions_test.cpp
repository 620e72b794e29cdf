// The Set Param page's actions on the sample station: Create Ini against a simulated tester,
// Save and Save as with their stops, Detect and Detect ID against simulated bridges walked by
// Hubwalk, and the refusals while a run is busy.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "file_formats/flash_id_text.h"
#include "ui/param_ini_fixture.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/win_path.h"
#include "set_param/flash_list.h"
#include "sim/bench.h"
#include "slot_engine/station_globals.h"
#include "support/sim_bench_fixture.h"
#include "support/source_tree_helpers.h"
#include "tester_link/hubwalk_loader.h"
#include "tester_link/port_mapping_table.h"

namespace {

using namespace set_param_ids;

constexpr char kBenchFlashId[] = "98 3c 98 b3 76 72 08";
constexpr char kWrittenOK[] = "Create config. ini file OK.";

// What Create Ini asks before it replaces `file`, naming it by its place on this computer.
std::string ReplaceQuestion(const std::string& file) {
    return std::filesystem::absolute(platform::ToHostPath(file)).lexically_normal().string() +
           " exists.\n\nReplace it with the configuration this page shows? The settings this "
           "page does not show keep their values in it.";
}

class SetParamActionsTest : public oxbend_test::ParamIniPageTest {
protected:
    void TearDown() override {
        m_Mode.reset();
        m_Bench.reset();
        m_Time.reset();
        DeleteHubwalkLoader();
        gRunBusy = false;
        ParamIniPageTest::TearDown();
    }
    void StartBench(sim::BenchMode mode) {
        m_Time = std::make_unique<platform::VirtualTimeScope>();
        sim::BenchConfig config = sim_test::OneSlotBench(mode);
        config.slots[0].bridge.usbPort = "1-1.3";
        // Tester discovery looks at disks 0-24.
        config.slots[0].tester.diskNumber = 5;
        m_Bench = sim::Bench::Create(config);
        m_Mode = std::make_unique<sim_test::StationModeScope>(*m_Bench);
    }
    std::vector<std::string> Messages() const { return m_Page.ListItems(kMessageList); }
    static std::string Key(const std::string& file, const char* section, const char* key) {
        return platform::GetProfileString(file, section, key, "<absent>");
    }

    std::unique_ptr<platform::VirtualTimeScope> m_Time;
    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<sim_test::StationModeScope> m_Mode;
};

TEST_F(SetParamActionsTest, CreateIniReadsTheTesterDriveIntoANewFile) {
    StartBench(sim::BenchMode::Tester);
    OpenAt(SetParamLogic::kMP);
    // The bench's flash in the list: four Toshiba TLC packages of 16384 MB in all.
    mpbin::FlashRecord bench;
    bench.type = static_cast<std::uint8_t>(GetFlashTypeCode("TLC_16K"));
    bench.makerCode = static_cast<std::uint8_t>(GetMakerIndex("Toshiba"));
    bench.capacityCode = static_cast<std::uint8_t>(MapCapacity(true, 16384));
    bench.flashNumber = 4;
    bench.mpBinType = "MP01";
    bench.rdtBinType = "RT01";
    bench.flashId = {0x98, 0x3c, 0x98, 0xb3, 0x76, 0x72, 0x08};
    gFlashList = {mpbin::FlashRecord{}, bench};
    m_Page.SetListItems(kFlashList, {"Unknown", "Bench flash"});
    m_Page.SetText(kPath, "created.ini");
    WriteFile("created.ini", "[Old]\r\nStale=1\r\n");
    m_Page.SetText(kSerialNum, "00000001");
    m_Recorder.QueueAnswer(platform::DialogResult::Ok);   // the drive's summary
    m_Recorder.QueueAnswer(platform::DialogResult::Yes);  // the DDR size question
    m_Recorder.QueueAnswer(platform::DialogResult::Yes);  // replace created.ini
    CreateIni();

    ASSERT_EQ(Messages(), std::vector<std::string>{kWrittenOK})
        << ::testing::PrintToString(m_Recorder.Texts());
    // The drive's flash, selected in the list, filled the flash fields.
    EXPECT_EQ(Logic().m_FlashID, kBenchFlashId);
    EXPECT_EQ(Logic().m_FlashMaker, "Toshiba");
    EXPECT_EQ(Logic().m_DDRSizeMB, 512);
    EXPECT_EQ(Logic().m_SataSpeed, 3);
    EXPECT_EQ(m_Page.ListPos(kFlashList), 1);
    EXPECT_EQ(Logic().m_FlashCount, 4);
    ASSERT_FALSE(m_Recorder.Texts().empty());
    EXPECT_EQ(m_Recorder.Texts()[0].rfind("Maker:Toshiba\n Type:TLC_16K\n ID:98 3c 98 b3", 0), 0u)
        << m_Recorder.Texts()[0];
    // The file was replaced after the operator agreed; the keys the page does not show stay.
    ASSERT_EQ(m_Recorder.Texts().size(), 4u);
    EXPECT_EQ(m_Recorder.Texts()[2], ReplaceQuestion("created.ini"));
    EXPECT_EQ(Key("created.ini", "Old", "Stale"), "1");
    EXPECT_EQ(Key("created.ini", "Flash Info", "Flh_ID"), kBenchFlashId);
    EXPECT_EQ(Key("created.ini", "Options", "DDRSize"), "512");
    EXPECT_EQ(m_Opened, std::vector<std::string>{"created.ini"});
    // Create Ini leaves the page locked and .\param.ini as it was.
    EXPECT_FALSE(m_Page.IsEnabled(kSave));
    EXPECT_EQ(Key(".\\param.ini", "General Info", "WorkingNo"), "WO0001");
}

// Create Ini over a file asks first (No the default); No leaves the file as it was and the page
// unlocked. Where no file is, nothing is asked.
TEST_F(SetParamActionsTest, CreateIniAsksBeforeItReplacesAFile) {
    StartBench(sim::BenchMode::Tester);
    OpenAt(SetParamLogic::kMP);
    const std::string stored = m_Page.Text(kPath);
    const std::string before = ReadFile(platform::ToHostPath(stored).string());
    m_Recorder.QueueAnswer(platform::DialogResult::Ok);   // the drive's summary
    m_Recorder.QueueAnswer(platform::DialogResult::Yes);  // the DDR size question
    CreateIni();  // the replace question answered with its default
    const std::vector<platform::MessageBoxRequest> asked = m_Recorder.Requests();
    ASSERT_EQ(asked.size(), 3u) << ::testing::PrintToString(m_Recorder.Texts());
    EXPECT_EQ(asked[2].text, ReplaceQuestion(stored));
    EXPECT_EQ(platform::DefaultButton(asked[2]), platform::DialogResult::No);
    EXPECT_EQ(ReadFile(platform::ToHostPath(stored).string()), before);
    EXPECT_TRUE(m_Page.IsEnabled(kSave));
    EXPECT_TRUE(m_Page.IsShown(kCreateIni));
    EXPECT_FALSE(m_Page.IsShown(kAnimation));

    m_Page.SetText(kPath, "new.ini");
    m_Recorder.QueueAnswer(platform::DialogResult::Ok);
    m_Recorder.QueueAnswer(platform::DialogResult::Yes);
    CreateIni();
    const std::vector<std::string> texts = m_Recorder.Texts();
    ASSERT_EQ(texts.size(), 6u) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts.back(), kWrittenOK);
    EXPECT_EQ(Key("new.ini", "Flash Info", "Flh_ID"), kBenchFlashId);
}

TEST_F(SetParamActionsTest, ACreateIniThatStopsLeavesTheFileAndUnlocksThePage) {
    StartBench(sim::BenchMode::Tester);
    OpenAt(SetParamLogic::kMP);
    m_Page.SetText(kPath, "created.ini");
    WriteFile("created.ini", "[Old]\r\nStale=1\r\n");
    m_Page.SetText(kSerialNum, "123456789");
    CreateIni();
    EXPECT_EQ(m_Recorder.Texts(),
              std::vector<std::string>{"Key-In serial number Length must <= 8 digital !!"});
    EXPECT_EQ(Key("created.ini", "Old", "Stale"), "1");
    EXPECT_TRUE(m_Page.IsEnabled(kSave));
    EXPECT_TRUE(m_Page.IsShown(kCreateIni));
    EXPECT_FALSE(m_Page.IsShown(kAnimation));
}

TEST_F(SetParamActionsTest, CreateIniNeedsTheTesterMode) {
    StartBench(sim::BenchMode::Bridge);
    OpenAt(SetParamLogic::kMP);
    CreateIni();
    EXPECT_EQ(m_Recorder.Texts(), std::vector<std::string>{"Not in Tester mode!!"});
}

TEST_F(SetParamActionsTest, ASaveThatStopsKeepsEditingAndTheActiveFile) {
    const std::string active = ReadFile("param.ini");
    struct Case {
        std::function<void()> set;
        const char* message;
    };
    const Case cases[] = {
        {[this] { m_Page.SetListPos(kFlashList, 0); }, "Flash Unknown !!"},
        {[this] { m_Page.SetText(kCapacity, "256"); },
         "The value Unit of Total Capacity must be MB/GB/TB."},
    };
    for (const Case& c : cases) {
        OpenAt(SetParamLogic::kMP);
        m_Page.SetText(kPath, "other.ini");
        c.set();
        SaveIni();
        EXPECT_EQ(m_Recorder.Texts().back(), c.message);
        EXPECT_TRUE(Logic().m_EditMode) << c.message;
        EXPECT_TRUE(m_Page.IsEnabled(kSave)) << c.message;
        EXPECT_NE(Messages(), std::vector<std::string>{kWrittenOK}) << c.message;
        EXPECT_EQ(ReadFile("param.ini"), active) << c.message;
    }
}

// A disk that fills up during a save (no file may grow past 1 KB: a save into another file fails
// half-way, as does the station's MPToolSetting.ini; one that starts from the active file fails at
// once): the page names every file it could not write, every file it was writing keeps its content
// and no work copy is left.
TEST_F(SetParamActionsTest, ASaveThatCannotBeWrittenKeepsEveryFileWholeAndSaysSo) {
    struct Case {
        const char* name;
        const char* path;
        std::function<void()> act;
        const char* failedFiles;
    };
    const Case cases[] = {
        {"Save into another file", "other.ini", [this] { SaveIni(); },
         ".\\Configuration\\System\\MPToolSetting.ini, other.ini"},
        {"Save in place", "C:\\param.ini", [this] { SaveIni(); }, "C:\\param.ini"},
        {"Save as", "chosen.ini", [this] { SaveIniAs("chosen.ini"); }, "chosen.ini"},
    };
    const std::string old = "[Old]\r\nStale=1\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAt(SetParamLogic::kMP);
        WriteFile("other.ini", old);
        WriteFile("chosen.ini", old);
        m_Page.SetText(kPath, c.path);
        const std::string active = ReadFile("param.ini");
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = saved;
        full.rlim_cur = 1024;
        ASSERT_GT(active.size(), full.rlim_cur);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
        c.act();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_EQ(ReadFile("param.ini"), active);
        EXPECT_EQ(ReadFile("other.ini"), old);
        EXPECT_EQ(ReadFile("chosen.ini"), old);
        const std::string failed = std::string("Create config. ini file Failed: ") + c.failedFiles +
                                   " cannot be written !!";
        ASSERT_FALSE(m_Recorder.Texts().empty());
        EXPECT_EQ(m_Recorder.Texts().back(), failed);
        EXPECT_EQ(Messages().back(), failed);
        EXPECT_TRUE(Logic().m_EditMode);
        EXPECT_TRUE(m_Page.IsEnabled(kSave));
        for (const auto& entry : std::filesystem::directory_iterator(Root())) {
            EXPECT_EQ(entry.path().string().find(".~new"), std::string::npos) << entry.path();
        }
    }
}

TEST_F(SetParamActionsTest, SaveWritesTheShownDdrSizeAndReloads) {
    OpenAt(SetParamLogic::kMP);
    m_Page.SetText(kPath, "other.ini");
    m_Page.SetText(kDdrSize, "256");
    m_Page.SetText(kWorkingOrder, "WO-SAVED");
    SaveIni();
    ASSERT_EQ(Messages(), std::vector<std::string>{kWrittenOK});
    // The saved file became the active one, and the page shows it again.
    EXPECT_EQ(ReadFile("param.ini"), ReadFile("other.ini"));
    EXPECT_EQ(Key(".\\param.ini", "Options", "DDRSize"), "256");
    EXPECT_EQ(m_Page.Text(kWorkingOrder), "WO-SAVED");
    EXPECT_FALSE(Logic().m_EditMode);
    EXPECT_TRUE(Logic().m_Saved);
    EXPECT_TRUE(m_Page.IsEnabled(kEdit));
}

TEST_F(SetParamActionsTest, SaveAsStartsFromTheActiveFile) {
    OpenAt(SetParamLogic::kMP);
    SaveIniAs(std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(Root() / "chosen.ini"));
    EXPECT_TRUE(Logic().m_EditMode);

    WriteFile("chosen.ini", "[Old]\r\nStale=1\r\n");
    m_Page.SetText(kWorkingOrder, "WO-AS");
    SaveIniAs("chosen.ini");
    ASSERT_EQ(Messages(), std::vector<std::string>{kWrittenOK});
    // Seeded from .\param.ini: a key the page does not own survives, the old content does not.
    EXPECT_EQ(Key("chosen.ini", "Options", "DEVSLP_Control"), "0");
    EXPECT_EQ(Key("chosen.ini", "Old", "Stale"), "<absent>");
    EXPECT_EQ(Key("chosen.ini", "General Info", "WorkingNo"), "WO-AS");
    EXPECT_EQ(ReadFile("param.ini"), ReadFile("chosen.ini"));
}

TEST_F(SetParamActionsTest, ABusyRunRefusesEveryWritingAndDetectingAction) {
    OpenAt(SetParamLogic::kMP);
    const std::string active = ReadFile("param.ini");
    gRunBusy = true;
    CreateIni();
    SaveIni();
    SaveIniAs("chosen.ini");
    Logic().OnDetect();
    Logic().OnDetectId();
    EXPECT_EQ(m_Recorder.Texts(),
              std::vector<std::string>(5, "A run is in progress: wait until it ends."));
    EXPECT_EQ(ReadFile("param.ini"), active);
    EXPECT_FALSE(std::filesystem::exists(Root() / "chosen.ini"));
}

TEST_F(SetParamActionsTest, DetectMapsTheBridgeAndSelectsItsFlash) {
    StartBench(sim::BenchMode::Bridge);
    InstallHubwalk();
    OpenAt(SetParamLogic::kMP);
    m_Page.SetListPos(kFlashList, 0);
    Logic().OnDetect();
    ASSERT_FALSE(m_Recorder.Texts().empty());
    EXPECT_EQ(m_Recorder.Texts().back().rfind("Found ", 0), 0u) << m_Recorder.Texts().back();
    EXPECT_NE(m_Recorder.Texts().back(), "Found 0 Flash");
    // Without a mapping file the first disk with a path gets slot 1 (mapping type 1: disk i,
    // slot i + 1; the bench drive is the hub's third port).
    std::vector<std::uint32_t> mapped;
    for (int slot = 1; slot <= 24; ++slot) {
        if (Logic().m_TesterFinder.devicenum[slot] != 0) {
            mapped.push_back(static_cast<std::uint32_t>(slot));
        }
    }
    ASSERT_EQ(mapped.size(), 1u);
    const std::uint32_t drive = Logic().m_TesterFinder.devicenum[mapped[0]];
    EXPECT_EQ(CopyDeviceList().at(drive - 1).DevicePath, m_Bench->DevicePath(1));
    EXPECT_EQ(Logic().m_FlashID, kBenchFlashId);
    EXPECT_GT(m_Page.ListPos(kFlashList), 0);
    EXPECT_EQ(FlashIdText(gFlashList.at(m_Page.ListPos(kFlashList)).flashId.data()), kBenchFlashId);
    EXPECT_TRUE(m_Page.IsEnabled(kDetect));
}

TEST_F(SetParamActionsTest, AMappingFileTiesPortsByNodeForDetectAndByPathForDetectId) {
    StartBench(sim::BenchMode::Bridge);
    InstallHubwalk();
    OpenAt(SetParamLogic::kMP);
    // Port 3 learned the bench drive's hub port under another path; port 5 has no path.
    WriteFile("MP_SSD_NODE/AutoMapping.ini",
              "[Port3]\r\nPortNode=1103\r\nSymbolicLink=\\\\?\\other\r\n"
              "[Port5]\r\nPortNode=1103\r\nSymbolicLink=\r\n");
    Logic().OnDetect();
    EXPECT_NE(Logic().m_TesterFinder.devicenum[4], 0u);
    EXPECT_EQ(Logic().m_TesterFinder.devicenum[6], 0u);
    EXPECT_EQ(Logic().m_FlashID, kBenchFlashId);

    Logic().OnDetectId();
    EXPECT_EQ(Logic().m_TesterFinder.devicenum[4], 0u);
    EXPECT_EQ(m_Recorder.Texts().back(), "Don't Get SATA Tester!!!");
    EXPECT_TRUE(m_Page.IsEnabled(kDetectId));
}

TEST_F(SetParamActionsTest, RightDoubleClicksShowAndHideDetectId) {
    OpenAt(SetParamLogic::kMP);
    m_Page.show();
    const QPoint background(m_Page.width() - 5, m_Page.height() - 5);
    ASSERT_EQ(m_Page.childAt(background), nullptr);
    for (const bool shown : {true, false, true}) {
        QTest::mouseDClick(&m_Page, Qt::RightButton, {}, background);
        EXPECT_EQ(m_Page.IsShown(kDetectId), shown);
    }
    // A left double click changes nothing.
    QTest::mouseDClick(&m_Page, Qt::LeftButton, {}, background);
    EXPECT_TRUE(m_Page.IsShown(kDetectId));
}

TEST_F(SetParamActionsTest, DetectIdReportsTheBridgeDrive) {
    StartBench(sim::BenchMode::Bridge);
    InstallHubwalk();
    OpenAt(SetParamLogic::kMP);
    Logic().OnDetectId();
    ASSERT_FALSE(m_Recorder.Texts().empty());
    const std::string report = m_Recorder.Texts().back();
    EXPECT_EQ(report.rfind(std::string("ID:") + kBenchFlashId + "\r\n", 0), 0u) << report;
    EXPECT_NE(report.find("CE_00: 98_3c_98_b3_76_72_08_"), std::string::npos) << report;
    EXPECT_NE(report.find("CE_15: "), std::string::npos) << report;
}

TEST_F(SetParamActionsTest, WithoutHubwalkDetectSaysSoAndEnds) {
    StartBench(sim::BenchMode::Bridge);
    OpenAt(SetParamLogic::kMP);
    Logic().OnDetect();
    ASSERT_FALSE(m_Recorder.Texts().empty());
    EXPECT_EQ(m_Recorder.Texts().back(), "Hubwalk is not loaded: the USB ports cannot be listed.");
    EXPECT_TRUE(m_Page.IsEnabled(kDetect));
}

// Every key of a configuration, "[section] key" to value (names as the file writes them).
std::map<std::string, std::string> AllKeys(const std::string& file) {
    std::map<std::string, std::string> keys;
    for (const std::string& section : platform::GetProfileSectionNames(file)) {
        for (const auto& [key, value] : platform::GetProfileSection(file, section)) {
            keys["[" + section + "] " + key] = value;
        }
    }
    return keys;
}

// The sample's configuration written again with nothing edited, at a station of the line, after
// a Detect or not: Save (into the configuration the sample has chosen, then over param.ini), Save
// as (a new file, then over param.ini) and Create Ini (the chosen file replaced from the tester's
// drive) keep every value the sample holds; what they write is what the line runs on.
struct UneditedCase {
    const char* name;
    int station;
    enum Action { kSave, kSaveAs, kCreateIni } action;
    bool detect;
};

class SetParamUneditedTest : public SetParamActionsTest,
                             public ::testing::WithParamInterface<UneditedCase> {};

TEST_P(SetParamUneditedTest, KeepsEveryValueTheOperatorDidNotEdit) {
    const UneditedCase& c = GetParam();
    const std::map<std::string, std::string> sample = AllKeys(".\\param.ini");
    StartBench(c.action == UneditedCase::kCreateIni ? sim::BenchMode::Tester
                                                    : sim::BenchMode::Bridge);
    InstallHubwalk();
    OpenAt(c.station);
    const std::string chosen = m_Page.Text(kPath);
    ASSERT_EQ(chosen, ".\\INI_files\\ini_Toshiba(98)\\OXBEND_A100_98 3C 98 B3 76 72 08.ini");
    if (c.detect) {
        Logic().OnDetect();
        ASSERT_EQ(Logic().m_FlashID, kBenchFlashId);
    }
    std::vector<std::string> written = {chosen, ".\\param.ini"};
    switch (c.action) {
        case UneditedCase::kSave:
            SaveIni();
            break;
        case UneditedCase::kSaveAs:
            SaveIniAs("saved as.ini");
            written = {"saved as.ini", ".\\param.ini"};
            break;
        case UneditedCase::kCreateIni:
            m_Recorder.QueueAnswer(platform::DialogResult::Ok);   // the drive's summary
            m_Recorder.QueueAnswer(platform::DialogResult::Yes);  // the DDR size question
            m_Recorder.QueueAnswer(platform::DialogResult::Yes);  // replace the stored file
            CreateIni();
            written = {chosen};  // param.ini stays as it was
            break;
    }
    ASSERT_EQ(Messages(), std::vector<std::string>{kWrittenOK})
        << ::testing::PrintToString(m_Recorder.Texts());
    EXPECT_EQ(m_Recorder.Texts().back(), kWrittenOK);
    for (const std::string& file : written) {
        SCOPED_TRACE(file);
        const std::map<std::string, std::string> now = AllKeys(file);
        for (const auto& [key, value] : sample) {
            const auto found = now.find(key);
            ASSERT_NE(found, now.end()) << key;
            EXPECT_EQ(found->second, value) << key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SampleStation, SetParamUneditedTest,
    ::testing::Values(UneditedCase{"SaveAtMP", SetParamLogic::kMP, UneditedCase::kSave, false},
                      UneditedCase{"SaveAtMPAfterDetect", SetParamLogic::kMP, UneditedCase::kSave,
                                   true},
                      UneditedCase{"SaveAtRDTAfterDetect", SetParamLogic::kRDT,
                                   UneditedCase::kSave, true},
                      UneditedCase{"SaveAsAtMPAfterDetect", SetParamLogic::kMP,
                                   UneditedCase::kSaveAs, true},
                      UneditedCase{"CreateIniAtMP", SetParamLogic::kMP, UneditedCase::kCreateIni,
                                   false}),
    [](const ::testing::TestParamInfo<UneditedCase>& info) { return std::string(info.param.name); });

}  // namespace
