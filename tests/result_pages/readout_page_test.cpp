// The "Later Bad Result" and "RDT Result" pages end to end on the simulated bench, in both modes:
// a drive's slot chosen, its read-out run by the page's worker, and the report the scan or the
// RDT read-out wrote shown in the page's lists and fields; "Load Data" on a report file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "flash_media/rdt_log_drives.h"
#include "platform/window_ui_recorder.h"
#include "platform/write_fault.h"
#include "result_page_fixture.h"
#include "result_pages/property_page_lb_result.h"
#include "result_pages/property_page_rdt_result.h"
#include "slot_engine/station_globals.h"
#include "ui/property_sheet_with_logo_dlg.h"
#include "ui/set_param_busy.h"
#include "ui/shell_open.h"

namespace {

std::string Cell(const QTableWidget& list, int row, int column) {
    const QTableWidgetItem* item = list.item(row, column);
    return item != nullptr ? item->text().toStdString() : std::string();
}

std::set<std::string> Column(const QTableWidget& list, int column) {
    std::set<std::string> cells;
    for (int row = 0; row < list.rowCount(); ++row) {
        cells.insert(Cell(list, row, column));
    }
    return cells;
}

class ReadoutPage : public result_pages_test::ResultPageTest {
protected:
    void SetUp() override {
        ResultPageTest::SetUp();
        Param("General Info", "WorkingNo", "WO7");
        MakeReportFolders();
        ResetGlobals();
    }
    void TearDown() override {
        m_Page.reset();
        ResetGlobals();
        ResultPageTest::TearDown();
    }
    static void ResetGlobals() {
        gLaterBadRerun = false;
        gLaterBadBlockLimit.Set("");
        gRDTResultRerun = false;
        gRDTBadBlockLimit.Set("");
        gActivePage = 0;
    }

    // Chooses slot 1 on the page and waits for its read-out, with `limit` in the limit box.
    void ReadSlot(CReadoutPage& page, const char* limit = "0") {
        page.OnInitDialog();
        page.m_editBadBlockLimit->setText(limit);
        ChooseSlot(page, 1);
        page.OnShowResult();
        ASSERT_TRUE(page.IsRunning());
        EXPECT_FALSE(page.m_btnShowResult->isEnabled());
        page.OnShowResult();  // refused: one read-out at a time
        page.WaitForWorker();
        EXPECT_FALSE(page.IsRunning());
        EXPECT_TRUE(page.m_btnShowResult->isEnabled());
        EXPECT_TRUE(page.m_ComboDisk->isEnabled());
    }

    std::unique_ptr<CReadoutPage> m_Page;
};

TEST_P(ReadoutPage, LaterBadShowsTheBlocksTheScanReported) {
    platform::RecordingMessageBox boxes;
    platform::ScopedMessageBoxProvider provider(boxes);
    StartDrive([](sim::SlotConfig& slot) {
        slot.drive.factoryBadBlocks = {{0, 12}, {1, 700}, {3, 1023}};
        slot.drive.laterBadBlocks = {{2, 40, 0x14}};
    });
    OnDrive([](sim::Controller& d) {
        d.media.table.Build(d.nand, 0);
        return 0;
    });
    auto page = std::make_unique<CPropertyPage_LBResult>();
    CPropertyPage_LBResult& lb = *page;
    m_Page = std::move(page);
    ReadSlot(lb, " 5% ");

    EXPECT_EQ(lb.m_Status->GetText(), "Pass");
    EXPECT_EQ(lb.m_Progress->GetPos(), 100);
    // The drive ran the boot code: the MP firmware went into RAM after the operator was told.
    const std::vector<std::string> texts = boxes.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Please select crrect ini file!!!"), 1);
    const std::string report = PageReport("QC", 1);
    EXPECT_NE(report.find("Later Bad Result Bad Block limit = 5%"), std::string::npos);

    const QTableWidget& early = *lb.List(1834);
    ASSERT_EQ(early.rowCount(), 3);
    // The scan shows each CE at its position: the drive's CE 3 is bank 1 of channel 1.
    EXPECT_EQ(Column(early, 1), (std::set<std::string>{"0", "1", "9"}));
    EXPECT_EQ(lb.FieldText(1216), "3");
    const QTableWidget& later = *lb.List(1827);
    ASSERT_EQ(later.rowCount(), 1);
    EXPECT_EQ(Cell(later, 0, 1), "8");
    EXPECT_EQ(Cell(later, 0, 6), "EraseBad-Run");
    EXPECT_EQ(lb.FieldText(1850), "0") << "counts of firmware in RAM are not the drive's";
    EXPECT_GT(lb.List(1803)->rowCount(), 0);
    EXPECT_EQ(lb.List(1803)->rowCount(), lb.List(1833)->rowCount());
}

TEST_P(ReadoutPage, LaterBadShowsTheControllerFailureAndClearsTheRerun) {
    StartDrive([](sim::SlotConfig& slot) { slot.drive.icVersionCode = 1; });
    auto page = std::make_unique<CPropertyPage_LBResult>();
    CPropertyPage_LBResult& lb = *page;
    m_Page = std::move(page);
    ReadSlot(lb);
    EXPECT_EQ(lb.m_Status->GetText(),
              "Fail, " + m_Device->GetErrorCodeNumber("I_V01") + ", Detect Error Please Re-Plug!!");
    EXPECT_FALSE(gLaterBadRerun.load());
    EXPECT_EQ(lb.List(1834)->rowCount(), 0);
}

TEST_P(ReadoutPage, RDTResultShowsTheReadOutOfTheDrivesLogs) {
    platform::WriteProfileString(kMPToolSettingPath, "General Info", "TestStation", "RDTResult");
    Param("Options", "Scan_MaxBadPercent", "4");
    StartDrive([](sim::SlotConfig& slot) {
        slot.drive.powerOnCode = sim::CodeState::Flash;
        slot.drive.flashName = "RDT0A100";
        slot.drive.rdt.startMark = true;
        slot.drive.rdt.endMark = true;
        rdt_log_test::PassingDrive(slot);
    });
    auto page = std::make_unique<CPropertyPage_RDTResult>();
    CPropertyPage_RDTResult& rdt = *page;
    m_Page = std::move(page);
    ReadSlot(rdt);

    EXPECT_EQ(rdt.m_Status->GetText(), "Pass");
    const std::string report = PageReport("RDTlog", 1);
    ASSERT_NE(report.find("[total] CE_"), std::string::npos);
    // Every CE in the totals of its channel: the drive's CEs 0 and 1 on channel 0, 2 and 3 on
    // channel 1 (CE8, CE9); factory bad on CEs 0 and 2, RDT bad on CEs 1 and 3.
    const auto totals = [&](int list) {
        std::vector<std::vector<std::string>> rows;
        for (int row = 0; row < rdt.List(list)->rowCount(); ++row) {
            rows.push_back({Cell(*rdt.List(list), row, 0), Cell(*rdt.List(list), row, 1),
                            Cell(*rdt.List(list), row, 2), Cell(*rdt.List(list), row, 3)});
        }
        return rows;
    };
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_EQ(totals(1827),
              (Rows{{"All Bad", "1", "1", "0"}, {"OBB", "1", "0", "0"}, {"RBB", "0", "1", "0"}}));
    EXPECT_EQ(totals(1829),
              (Rows{{"All Bad", "1", "1", "0"}, {"OBB", "1", "0", "0"}, {"RBB", "0", "1", "0"}}));
    EXPECT_GT(rdt.List(1803)->rowCount(), 0);
    EXPECT_EQ(Cell(*rdt.List(1803), 0, 0), "EarlyBad");
    EXPECT_FALSE(rdt.FieldText(1860).isEmpty()) << "the total testing time";
    EXPECT_FALSE(rdt.FieldText(1912).isEmpty()) << "the RDT firmware version as written";
    EXPECT_FALSE(rdt.FieldText(1879).isEmpty()) << "the ECC of the RDT record";
}

TEST_P(ReadoutPage, RDTResultRefusesADriveWithoutFlashCode) {
    StartDrive([](sim::SlotConfig&) {});
    auto page = std::make_unique<CPropertyPage_RDTResult>();
    CPropertyPage_RDTResult& rdt = *page;
    m_Page = std::move(page);
    ReadSlot(rdt);
    EXPECT_EQ(rdt.m_Status->GetText().rfind("Fail, ", 0), 0u);
    EXPECT_FALSE(gRDTResultRerun.load());
    ASSERT_EQ(rdt.List(1829)->rowCount(), 3);
    EXPECT_EQ(Cell(*rdt.List(1829), 2, 8), "0") << "the skeleton rows stay";
}

// While another page of the sheet works on the drives, the page sends nothing to a drive: Show
// Result and the page's activation say the station is busy and start no read-out (none a second
// later either). Once the work has ended it reads again, and its own read-out is work the close
// question waits for, with No as its default.
TEST_P(ReadoutPage, WhileAnotherPageWorksOnTheDrivesThePageReadsNone) {
    platform::RecordingMessageBox boxes;
    platform::ScopedMessageBoxProvider provider(boxes);
    StartDrive([](sim::SlotConfig& slot) { slot.drive.icVersionCode = 1; });
    result_pages_test::DrivesInUsePage other;
    CPropertyPage_LBResult lb;
    CPropertySheetWithLogoDlg sheet(QStringLiteral("title"), nullptr, 0);
    sheet.AddPage(&other);
    sheet.AddPage(&lb);
    lb.OnInitDialog();
    ChooseSlot(lb, 1);
    const std::size_t boxesBefore = boxes.Requests().size();

    other.working = true;
    lb.OnShowResult();
    EXPECT_FALSE(lb.IsRunning());
    EXPECT_EQ(lb.m_Status->GetText(), kStationBusyText);
    lb.m_ComboDisk->clear();
    lb.OnSetActive();
    EXPECT_FALSE(lb.m_Timer.isActive()) << "no read-out a second later";
    EXPECT_EQ(lb.m_ComboDisk->count(), 0) << "the testers were not asked";
    EXPECT_FALSE(lb.IsRunning());
    EXPECT_EQ(lb.m_Status->GetText(), kStationBusyText);
    EXPECT_EQ(boxes.Requests().size(), boxesBefore) << "said on the status line only";

    other.working = false;
    ChooseSlot(lb, 1);
    lb.OnShowResult();
    ASSERT_TRUE(lb.IsRunning());
    EXPECT_TRUE(sheet.AnyPageWorking(&other));
    sheet.reject();  // answered with the default button
    const std::vector<platform::MessageBoxRequest> asked = boxes.Requests();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().text, kCloseWhileReadingQuestion);
    EXPECT_EQ(platform::DefaultButton(asked.back()), platform::DialogResult::No);
    EXPECT_FALSE(sheet.IsClosePending());
    lb.WaitForWorker();
    EXPECT_EQ(lb.m_Status->GetText().rfind("Fail, ", 0), 0u) << lb.m_Status->GetText();
}

// While a result page reads a drive, the Set Param page of its sheet writes no configuration and
// sends no drive anything: each of its actions says the station is busy.
TEST_P(ReadoutPage, WhileAReadOutRunsSetParamRefusesItsActions) {
    platform::RecordingMessageBox boxes;
    platform::ScopedMessageBoxProvider provider(boxes);
    StartDrive([](sim::SlotConfig&) {});
    CPropertyPage_LBResult lb;
    CThirdPropertyPage setParam;
    CPropertySheetWithLogoDlg sheet(QStringLiteral("title"), nullptr, 0);
    sheet.AddPage(&setParam);
    sheet.AddPage(&lb);
    lb.OnInitDialog();
    ChooseSlot(lb, 1);
    std::string active;
    ASSERT_TRUE(platform::ReadWholeFile(".\\param.ini", active));
    const std::size_t boxesBefore = boxes.Texts().size();

    lb.OnShowResult();
    ASSERT_TRUE(lb.IsRunning());
    // The read-out's end waits for the window's thread, which the actions keep.
    const oxbend_test::SetParamBusyOutcome outcome =
        oxbend_test::TrySetParamActions(setParam, boxes);
    ASSERT_TRUE(lb.IsRunning()) << "the actions ran while the page read";
    lb.WaitForWorker();

    EXPECT_EQ(outcome.said, std::vector<std::string>(6, kStationBusyText));
    EXPECT_FALSE(outcome.saveDialogOpened);
    std::string after;
    EXPECT_TRUE(platform::ReadWholeFile(".\\param.ini", after));
    EXPECT_EQ(after, active);
    EXPECT_FALSE(platform::FileExists(".\\busy.ini"));
    EXPECT_GE(boxes.Texts().size(), boxesBefore + 6);
}

// A read-out writes the page's report under the name of the report the station wrote for the
// drive: the station's report is kept whole as a time-stamped copy first.
TEST_P(ReadoutPage, AReadOutKeepsTheStationsReportOfTheDrive) {
    StartDrive([](sim::SlotConfig&) {});  // MP firmware: the RDT read-out fails
    const struct {
        const char* word;
        std::function<std::unique_ptr<CReadoutPage>()> make;
    } cases[] = {
        {"RDTlog", [] { return std::make_unique<CPropertyPage_RDTResult>(); }},
        {"QC", [] { return std::make_unique<CPropertyPage_LBResult>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string station = PutStationReport(c.word);
        m_Page = c.make();
        ReadSlot(*m_Page);
        const std::string page = PageReport(c.word, 1);
        EXPECT_NE(page, station) << "the page wrote its own report";
        EXPECT_EQ(page.rfind(std::string(60, '*'), 0), 0u);
        EXPECT_EQ(CopiesOf(station), 1);
    }
}

// However often a drive is looked at, its station's report is kept once: the page's own earlier
// reports are no station's. A new station report is kept again.
TEST_P(ReadoutPage, FiftyLooksKeepOneCopyOfTheStationsReport) {
    StartDrive([](sim::SlotConfig&) {});  // MP firmware: the RDT read-out fails at once
    const std::string station = PutStationReport("RDTlog");
    m_Page = std::make_unique<CPropertyPage_RDTResult>();
    for (int look = 0; look < 50; ++look) {
        ReadSlot(*m_Page);
    }
    EXPECT_EQ(ReportCopies(), (std::vector<std::string>{station}));
    const std::string next = PutStationReport("RDTlog") + "[ End ] Time: (11: 0: 0) \r\n";
    ASSERT_TRUE(platform::WriteWholeFile(SlotReportPath(ResultLogRoot("RDTlog"), 1), next));
    ReadSlot(*m_Page);
    ReadSlot(*m_Page);
    EXPECT_EQ(ReportCopies(), (std::vector<std::string>{station, next}));
}

// When the station's report cannot be copied (the Log folder read-only, a full disk, a copy cut
// short), a look keeps the station's report as it is, writes none of its own, reads nothing from
// the drive and says why on its status line.
TEST_P(ReadoutPage, ALookThatCannotCopyTheStationsReportKeepsItAndSaysWhy) {
    StartDrive([](sim::SlotConfig&) {});
    ASSERT_TRUE(platform::CreateFolders(gWorkFolder.Get() + "Log"));
    const std::filesystem::path log = platform::ToHostPath(gWorkFolder.Get() + "Log");
    const struct {
        platform::WriteFault fault;
        std::uint64_t allowed;
        const char* error;
    } faults[] = {
        {platform::WriteFault::ReadOnly, 0, "(OS error 5)"},
        {platform::WriteFault::DiskFull, 0, "(OS error 112)"},
        {platform::WriteFault::DiskFull, 1000, "(OS error 112)"},
    };
    const std::pair<const char*, std::function<std::unique_ptr<CReadoutPage>()>> pages[] = {
        {"RDTlog", [] { return std::make_unique<CPropertyPage_RDTResult>(); }},
        {"QC", [] { return std::make_unique<CPropertyPage_LBResult>(); }},
    };
    for (const auto& [word, make] : pages) {
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(word) + " " + f.error);
            const std::string station = PutStationReport(word);
            m_Page = make();
            {
                const platform::ScopedWriteFault fault(f.fault, f.allowed, log);
                ReadSlot(*m_Page);
            }
            EXPECT_EQ(PageReport(word, 1), station);
            EXPECT_TRUE(ReportCopies().empty());
            const std::string status = m_Page->m_Status->GetText();
            EXPECT_EQ(status.rfind("Not started: the station's report ", 0), 0u) << status;
            EXPECT_NE(status.find(f.error), std::string::npos) << status;
            EXPECT_EQ(m_Page->m_Progress->GetPos(), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, ReadoutPage,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

// Without a drive: the testers the pages look for on activation are none of the machine's disks.
class ReadoutPageView : public oxbend_test::StationStateTest {
protected:
    result_pages_test::ScriptedDisks m_Disks;
};

TEST_F(ReadoutPageView, LoadDataParsesTheChosenFileAndActivationSetsTheActivePage) {
    WriteFile("picked.txt",
              "     Channel:1,CE:0,Die:0,Plane:2;     Later Bad Block_5 (0x0123)Erase Bad\r\n"
              "Original Bad Count = 12\r\n");
    CPropertyPage_LBResult page;
    page.OnInitDialog();
    std::string askedIn;
    page.m_ChooseFile = [&](const std::string& folder) {
        askedIn = folder;
        return std::optional<std::filesystem::path>(Root() / "picked.txt");
    };
    page.OnLoadData();
    EXPECT_EQ(askedIn, ResultLogRoot("QC") + "\\D_Reports");
    ASSERT_EQ(page.List(1827)->rowCount(), 1);
    EXPECT_EQ(Cell(*page.List(1827), 0, 5), "0x0123");
    EXPECT_EQ(page.FieldText(1850), "1");
    EXPECT_EQ(page.FieldText(1856), "12");
    EXPECT_EQ(page.FieldText(1878), "Enable");

    page.OnSetActive();
    EXPECT_EQ(gActivePage.load(), 4);
    CPropertyPage_RDTResult rdt;
    rdt.OnSetActive();
    EXPECT_EQ(gActivePage.load(), 3);
    gActivePage = 0;
}

// "Open File" hands the desktop the slot report's absolute path, whatever folder the program
// names it from; when there is no report, or no program opens it, the operator is told, naming
// the file.
TEST_F(ReadoutPageView, OpenFileSaysAMissingReportAndHandsTheDesktopTheReportsAbsolutePath) {
    platform::RecordingMessageBox boxes;
    platform::ScopedMessageBoxProvider provider(boxes);
    std::vector<QUrl> urls;
    const ShellOpenHandler previousHandler = SetShellOpenHandler({});
    const DesktopUrlOpener previousOpener = SetDesktopUrlOpener([&urls](const QUrl& url) {
        urls.push_back(url);
        return false;
    });
    CPropertyPage_LBResult lb;
    CPropertyPage_RDTResult rdt;
    const std::pair<CReadoutPage*, const char*> pages[] = {{&lb, "QC"}, {&rdt, "RDTlog"}};
    for (const auto& [page, word] : pages) {
        SCOPED_TRACE(word);
        urls.clear();
        page->OnInitDialog();
        page->m_ComboDisk->addItem(QStringLiteral("3"));
        page->m_ComboDisk->setCurrentIndex(0);
        const std::string report = SlotReportPath(ResultLogRoot(word), 3);
        const std::string expected =
            std::filesystem::absolute(platform::ToHostPath(report)).string();
        // No report yet: said, naming the file, and nothing handed to the desktop.
        page->OnOpenFile();
        EXPECT_TRUE(urls.empty());
        ASSERT_FALSE(boxes.Texts().empty());
        EXPECT_EQ(boxes.Texts().back(), "File is not exist.\r\n" + expected);

        ASSERT_TRUE(platform::CreateFolders(SlotReportFolder(ResultLogRoot(word))));
        ASSERT_TRUE(platform::WriteWholeFile(report, "report\r\n"));
        page->OnOpenFile();
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_TRUE(urls[0].isLocalFile());
        EXPECT_TRUE(std::filesystem::path(urls[0].toLocalFile().toStdString()).is_absolute());
        EXPECT_EQ(urls[0].toLocalFile().toStdString(), expected);
        ASSERT_FALSE(boxes.Texts().empty());
        EXPECT_NE(boxes.Texts().back().find(expected), std::string::npos) << boxes.Texts().back();
        EXPECT_NE(boxes.Texts().back().find("no program"), std::string::npos);
    }
    SetDesktopUrlOpener(previousOpener);
    SetShellOpenHandler(previousHandler);
}

TEST_F(ReadoutPageView, BadBlockLimitBoxResetsTheLimitWhenUnchecked) {
    CPropertyPage_LBResult page;
    page.OnInitDialog();
    EXPECT_EQ(page.m_editBadBlockLimit->text(), "0");
    EXPECT_FALSE(page.m_editBadBlockLimit->isEnabled());
    page.m_chkBadBlockLimit->setChecked(true);
    page.OnBadBlockLimit();
    EXPECT_TRUE(page.m_editBadBlockLimit->isEnabled());
    page.m_editBadBlockLimit->setText("30");
    page.m_chkBadBlockLimit->setChecked(false);
    page.OnBadBlockLimit();
    EXPECT_EQ(page.m_editBadBlockLimit->text(), "0");
    EXPECT_FALSE(page.m_editBadBlockLimit->isEnabled());
}

TEST_F(ReadoutPageView, TheRDTResultListsCarryTheirColumnCaptions) {
    CPropertyPage_RDTResult rdt;
    rdt.OnInitDialog();
    const auto headers = [&rdt](int id) {
        std::vector<std::string> texts;
        const QTableWidget& list = *rdt.List(id);
        for (int column = 0; column < list.columnCount(); ++column) {
            texts.push_back(list.horizontalHeaderItem(column)->text().toStdString());
        }
        return texts;
    };
    const std::vector<std::string> factory = {
        "Fail Type",   "CH",         "CE",       "Plane",     "Physical Address",
        "Page number", "Total Loop", "Run Loop", "Run Cycle", "Time Stamp"};
    std::vector<std::string> rdtFailures = factory;
    rdtFailures[4] = "Physical address";
    EXPECT_EQ(headers(1828), factory);
    EXPECT_EQ(headers(1830), rdtFailures);
}

}  // namespace
