// The "Bad Table" page end to end on the simulated bench, in both modes: the drive found by its
// slot, its table read into BBT.txt and listed, an edited BBT.txt written back and read again,
// the whole drive erased, and the failures the page must not show as a pass.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <cstring>
#include <vector>

#include "flash_media/bbt_geometry.h"
#include "platform/win_path.h"
#include "platform/window_ui_recorder.h"
#include "result_page_fixture.h"
#include "result_pages/property_page_dbt.h"
#include "slot_engine/slot_device.h"
#include "ui/property_sheet_with_logo_dlg.h"

namespace {

// The tests point the page at this file, then read, edit or delete it behind the page's back, so
// the fixture and the page must agree on the path.
constexpr char kBBTPath[] = "C:\\Configuration\\BBT\\BBT.txt";
// The status that a successful write or full erase ends with. A successful Get ends with its own
// text instead, which also carries the checksum verdict.
constexpr char kRePlugPass[] = "Pass, please re-plug in!!";

// A test first calls StartDriveWithTable, which creates both the drive and the page, and then Run,
// which dereferences m_Page. A test that must look at the page while a worker is busy, or without
// a chosen slot, calls the action directly, because Run waits for the end and expects the controls
// to have been disabled.
class BbtPage : public result_pages_test::ResultPageTest {
protected:
    void SetUp() override {
        ResultPageTest::SetUp();
        Param("General Info", "WorkingNo", "WO7");
        MakeReportFolders();
    }
    void TearDown() override {
        // The page is destroyed before the base fixture tears down, so it never outlives what the
        // base set up for it.
        m_Page.reset();
        ResultPageTest::TearDown();
    }

    // A drive with factory bad blocks, its table built and, with `rdt`, an RDT record that
    // built it and holds the table's checksum.
    void StartDriveWithTable(bool rdt) {
        StartDrive([](sim::SlotConfig& slot) {
            // Pairs of CE and block: {0, 12} is block 12 of CE 0, which BBT.txt lists in hex as
            // 000c under CE_00/Die_00.
            slot.drive.factoryBadBlocks = {{0, 12}, {1, 700}, {3, 1023}};
        });
        OnDrive([&](sim::Controller& d) {
            // The table has to be built before the checksum below is taken from its bytes.
            d.media.table.Build(d.nand, 0);
            if (!rdt) {
                // Without a record the drive still has its table, but nothing vouches for it, and
                // Get reports "CheckSum Fail, Not from RDT".
                return 0;
            }
            std::array<std::uint8_t, 64> record{};
            // Four bytes are copied, so the literal's terminating null stays out of the record.
            std::memcpy(record.data(), "VLRT", 4);
            record[17] = 0x10;
            const auto& g = d.config.geometry;
            // The checksum covers blocksPerCe * ceCount bytes of the table; the first factor is
            // widened to 64 bits so that the product is not computed in a narrower type.
            const std::uint16_t checksum = bbt::TableChecksum(
                d.media.table.Data().data(), std::uint64_t{g.blocksPerCe} * g.ceCount);
            // The low byte goes first: a checksum of 0x1234 is stored as 0x34 in byte 21 and 0x12
            // in byte 22.
            record[21] = static_cast<std::uint8_t>(checksum);
            record[22] = static_cast<std::uint8_t>(checksum >> 8);
            d.rdtInfoRecord = record;
            return 0;
        });
        m_Page = std::make_unique<CPropertyPage_DBT>();
        // The path must be set before OnInitDialog, which already lists the file it finds there.
        m_Page->m_BBTPath = kBBTPath;
        m_Page->OnInitDialog();
    }

    // Runs one action on slot 1 to its end, after the re-plug every action asks for.
    std::string Run(void (CPropertyPage_DBT::*action)()) {
        OnDrive([](sim::Controller& d) {
            d.PowerOff();
            d.PowerOn();
            return 0;
        });
        ChooseSlot(*m_Page, 1);
        (m_Page.get()->*action)();
        // Checked between the start and the wait: this is where a test would notice an action that
        // returned without starting a worker.
        EXPECT_FALSE(m_Page->m_BtnGetBBT->isEnabled()) << "controls stay disabled while it runs";
        m_Page->WaitForWorker();
        EXPECT_FALSE(m_Page->IsRunning());
        EXPECT_TRUE(m_Page->m_BtnGetBBT->isEnabled());
        EXPECT_TRUE(m_Page->m_ComboDisk->isEnabled());
        return m_Page->m_Status->GetText();
    }

    std::vector<std::string> Listed() const {
        std::vector<std::string> lines;
        for (int i = 0; i < m_Page->m_ListBBT->count(); ++i) {
            lines.push_back(m_Page->m_ListBBT->item(i)->text().toStdString());
        }
        return lines;
    }

    // Builds the failure status from the number the device gives for a code, so the tests name
    // codes such as F_D01 and do not depend on the numbers. It needs m_Device to be set up.
    std::string FailText(const char* code, const std::string& message) {
        return platform::Format("Fail, %s, %s", m_Device->GetErrorCodeNumber(code).c_str(),
                                message.c_str());
    }

    // BBT.txt up to its records: the bad-block sections.
    static std::string Sections(const std::string& file) {
        // When the marker is absent, find gives npos and substr returns the whole text, so a file
        // without records is compared in full.
        return file.substr(0, file.find("[RDT Info]"));
    }
    std::string BBTFile() const {
        std::string text;
        platform::ReadWholeFile(kBBTPath, text);
        return text;
    }

    std::vector<std::uint8_t> DriveTable() {
        // The bytes are returned by value, so a table taken before an action stays as it was while
        // the action changes the drive.
        return OnDrive([](sim::Controller& d) { return d.media.table.Data(); });
    }

    std::unique_ptr<CPropertyPage_DBT> m_Page;
};

// Both cases expect a pass, since a table without an RDT record is still readable; only the
// checksum verdict in the status differs. StartDriveWithTable runs anew for each case and replaces
// the page.
TEST_P(BbtPage, GetWritesTheDrivesTableToTheFileAndListsIt) {
    struct Case {
        bool rdt;
        const char* status;
    };
    const Case cases[] = {
        {true, "Pass(CheckSum OK, from RDT), please re-plug in!!"},
        {false, "Pass(CheckSum Fail, Not from RDT), please re-plug in!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        StartDriveWithTable(c.rdt);
        EXPECT_EQ(Run(&CPropertyPage_DBT::OnGetBBT), c.status);
        EXPECT_EQ(m_Page->m_Progress->GetPos(), 100);
        std::vector<std::string> lines;
        ASSERT_TRUE(ReadBBTFileLines(kBBTPath, lines));
        EXPECT_EQ(Listed(), lines);
        EXPECT_EQ(lines.back(), "// Done");
        // Block 12 of CE 0 from the fixture's factory bad blocks: 12 is 000c in four hex digits,
        // and it is the one bad block of that CE, hence the count of 1.
        EXPECT_NE(BBTFile().find("        CE_00/Die_00 = 000c; // Count = 1"), std::string::npos);
        const std::string report = PageReport("QC", 1);
        EXPECT_NE(report.find("[ End ]"), std::string::npos);
        EXPECT_EQ(report.find("[ Fail ]"), std::string::npos);
    }
}

// Get BBT writes the page's report under the name of the QC station's report of the drive: the
// station's report is kept whole as a time-stamped copy first.
TEST_P(BbtPage, GetKeepsTheStationsReportOfTheDrive) {
    StartDriveWithTable(true);
    const std::string station = PutStationReport("QC");
    EXPECT_EQ(Run(&CPropertyPage_DBT::OnGetBBT),
              "Pass(CheckSum OK, from RDT), please re-plug in!!");
    // The page's report took the place of the station's at the same path, so the text there must
    // differ while one copy still holds the station's text.
    EXPECT_NE(PageReport("QC", 1), station);
    EXPECT_EQ(CopiesOf(station), 1);
}

TEST_P(BbtPage, AnEditedFileWrittenBackReadsBackTheSame) {
    StartDriveWithTable(true);
    ASSERT_EQ(Run(&CPropertyPage_DBT::OnGetBBT),
              "Pass(CheckSum OK, from RDT), please re-plug in!!");
    const std::vector<std::uint8_t> before = DriveTable();

    // The operator marks block 0005 of CE 0 later bad.
    std::string edited = BBTFile();
    // The section heading is part of the search text because a CE_00/Die_00 line also stands in
    // the factory bad blocks' section; the CE line alone could match the wrong one.
    const std::string later = "[Later Bad]\r\n        CE_00/Die_00 = ; // Count = 0";
    const std::size_t at = edited.find(later);
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, later.size(), "[Later Bad]\r\n        CE_00/Die_00 = 0005; // Count = 1");
    ASSERT_TRUE(platform::WriteWholeFile(kBBTPath, edited));

    EXPECT_EQ(Run(&CPropertyPage_DBT::OnWriteBBT), kRePlugPass);
    EXPECT_EQ(m_Page->m_Progress->GetPos(), 100);
    EXPECT_FALSE(Listed().empty()) << "the file is shown again";
    const std::vector<std::uint8_t> after = DriveTable();
    // The loop below indexes both tables by the size of the second, so unequal sizes must stop the
    // test here.
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        changed += after[i] != before[i] ? 1 : 0;
    }
    EXPECT_EQ(changed, 1) << "only the edited block";

    // With the edited file gone, the comparison below can succeed only if Get wrote the sections
    // anew from the drive.
    ASSERT_TRUE(platform::DeleteFileAt(kBBTPath));
    EXPECT_EQ(Run(&CPropertyPage_DBT::OnGetBBT),
              "Pass(CheckSum OK, from RDT), please re-plug in!!");
    EXPECT_EQ(Sections(BBTFile()), Sections(edited));
}

TEST_P(BbtPage, WriteRefusesAMissingFileBeforeTheDriveIsTouched) {
    StartDriveWithTable(true);
    const std::vector<std::uint8_t> before = DriveTable();
    // Comparing the count of table commands as well as the bytes catches a write that sent
    // commands but happened to leave the table unchanged.
    const std::size_t commands =
        OnDrive([](sim::Controller& d) { return d.media.bbtCommands.size(); });
    EXPECT_EQ(Run(&CPropertyPage_DBT::OnWriteBBT), FailText("F_D01", "Read BBT.txt Failed !!!"));
    EXPECT_EQ(DriveTable(), before);
    EXPECT_EQ(OnDrive([](sim::Controller& d) { return d.media.bbtCommands.size(); }), commands);
    EXPECT_NE(PageReport("QC", 1).find("Read BBT.txt Failed !!!"), std::string::npos);
    EXPECT_EQ(PageReport("QC", 1).find("[ End ]"), std::string::npos);
}

TEST_P(BbtPage, GetFailsWhenTheFileCannotBeWritten) {
    platform::RecordingMessageBox boxes;
    platform::ScopedMessageBoxProvider provider(boxes);
    StartDriveWithTable(true);
    // Set after StartDriveWithTable, which puts the usual path into the page. The folder does not
    // exist, so the table can be read but the file cannot be opened.
    m_Page->m_BBTPath = "C:\\Missing\\Folder\\BBT.txt";
    const std::string status = Run(&CPropertyPage_DBT::OnGetBBT);
    // rfind from position 0 tests for a prefix: the status may carry more text after the message.
    EXPECT_EQ(status.rfind(FailText("A_x08", "Open save file Failed."), 0), 0u) << status;
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(PageReport("QC", 1).find("[ End ]"), std::string::npos);
}

TEST_P(BbtPage, EraseAllErasesTheWholeDriveUnderTheEraseFolder) {
    StartDriveWithTable(true);
    EXPECT_EQ(Run(&CPropertyPage_DBT::OnEraseAll), kRePlugPass);
    // One erase of type 0x09 is expected and no other; the report repeats the type as "(09)" and
    // lies under "EA", not under the "QC" of Get and Write.
    EXPECT_EQ(m_Page->m_Progress->GetPos(), 100);
    EXPECT_EQ(OnDrive([](sim::Controller& d) { return d.media.eraseTypes; }),
              std::vector<std::uint8_t>{0x09});
    EXPECT_NE(PageReport("EA", 1).find("Full Erase All Block OK(09)"), std::string::npos);
    // The full erase takes the table with it: the next Get finds none.
    EXPECT_EQ(Run(&CPropertyPage_DBT::OnGetBBT), FailText("F_D01", "Get Bad Table fail!!"));
}

TEST_P(BbtPage, ASecondStartWhileAWorkerRunsIsRefused) {
    StartDriveWithTable(true);
    ChooseSlot(*m_Page, 1);
    m_Page->OnEraseAll();
    ASSERT_TRUE(m_Page->IsRunning());
    // The second erase and the Get are called while the first erase is still running. The final
    // status and the single recorded erase show that neither replaced it nor was queued behind it.
    m_Page->OnEraseAll();
    m_Page->OnGetBBT();
    m_Page->WaitForWorker();
    EXPECT_EQ(m_Page->m_Status->GetText(), kRePlugPass);
    EXPECT_EQ(OnDrive([](sim::Controller& d) { return d.media.eraseTypes.size(); }), 1u);
}

// Every action is refused while the page's own action runs (its controls stay disabled, the
// running one's status and list are left alone) and while another page of the sheet works on
// the drives (the station's busy text, no worker, nothing sent to the drive).
TEST_P(BbtPage, EveryActionIsRefusedWhileThePageOrAnotherPageWorks) {
    StartDriveWithTable(true);
    using Action = void (CPropertyPage_DBT::*)();
    const Action actions[] = {&CPropertyPage_DBT::OnGetBBT, &CPropertyPage_DBT::OnWriteBBT,
                              &CPropertyPage_DBT::OnEraseAll};
    ChooseSlot(*m_Page, 1);
    m_Page->OnGetBBT();
    ASSERT_TRUE(m_Page->IsRunning());
    for (const Action action : actions) {
        (m_Page.get()->*action)();
        EXPECT_FALSE(m_Page->m_BtnGetBBT->isEnabled());
        EXPECT_FALSE(m_Page->m_ComboDisk->isEnabled());
    }
    m_Page->WaitForWorker();
    EXPECT_EQ(m_Page->m_Status->GetText(), "Pass(CheckSum OK, from RDT), please re-plug in!!");
    EXPECT_FALSE(Listed().empty());
    // OnEraseAll was among the refused actions, so an empty erase list proves that the refusal
    // came before the drive was reached.
    EXPECT_TRUE(OnDrive([](sim::Controller& d) { return d.media.eraseTypes.empty(); }));

    // Declared before the sheet, so it is destroyed after the sheet that was given its address.
    result_pages_test::DrivesInUsePage other;
    CPropertySheetWithLogoDlg sheet(QStringLiteral("title"), nullptr, 0);
    sheet.AddPage(&other);
    sheet.AddPage(m_Page.get());
    other.working = true;
    for (const Action action : actions) {
        // Cleared on every pass; otherwise the busy text left by the previous action would satisfy
        // the check for this one.
        m_Page->m_Status->SetText("");
        (m_Page.get()->*action)();
        EXPECT_FALSE(m_Page->IsRunning());
        EXPECT_EQ(m_Page->m_Status->GetText(), kStationBusyText);
        EXPECT_TRUE(m_Page->m_BtnGetBBT->isEnabled());
    }
    EXPECT_TRUE(OnDrive([](sim::Controller& d) { return d.media.eraseTypes.empty(); }));
    other.working = false;
}

// No slot is chosen, so OnGetBBT starts no worker, yet the old status, the progress of 30 and the
// list are still reset.
TEST_P(BbtPage, WithoutAChosenDriveAnActionOnlyClearsThePage) {
    StartDriveWithTable(true);
    m_Page->m_Status->SetText("old");
    m_Page->m_Progress->SetPos(30);
    m_Page->OnGetBBT();
    EXPECT_FALSE(m_Page->IsRunning());
    EXPECT_EQ(m_Page->m_Status->GetText(), "");
    EXPECT_EQ(m_Page->m_Progress->GetPos(), 0);
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(m_Page->m_BtnGetBBT->isEnabled());
}

// Runs every BbtPage test twice, once per bench mode, with ModeName supplying the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(BothModes, BbtPage,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

// The page's file view and its slot list, without a drive.
class BbtPageView : public oxbend_test::StationStateTest {};

TEST_F(BbtPageView, ListsLongLinesInPiecesAndSortsSlotsAsText) {
    ASSERT_TRUE(platform::CreateFolders("C:\\Configuration\\BBT"));
    // The 600 letters are listed as 511 and 89, which add up to 600: the two trailing blanks are
    // dropped, as is the tab after "short".
    ASSERT_TRUE(platform::WriteWholeFile(kBBTPath, std::string(600, 'a') + "  \r\nshort\t\r\n"));
    CPropertyPage_DBT page;
    page.m_BBTPath = kBBTPath;
    page.OnInitDialog();
    ASSERT_EQ(page.m_ListBBT->count(), 3);
    EXPECT_EQ(page.m_ListBBT->item(0)->text().size(), 511);
    EXPECT_EQ(page.m_ListBBT->item(1)->text().size(), 89);
    EXPECT_EQ(page.m_ListBBT->item(2)->text(), "short");

    // Added out of order on purpose: sorted as text "10" comes before "2", where a numeric sort
    // would give 1, 2, 10.
    for (const char* slot : {"2", "10", "1"}) {
        page.AddSlotListItem(slot);
    }
    // Index 1 of the combo box holds slot "10", so getting drive 7 shows that the lookup goes by
    // the slot's number and not by its position in the list.
    page.m_TesterFinder.devicenum[10] = 7;
    ASSERT_EQ(page.m_ComboDisk->count(), 3);
    EXPECT_EQ(page.m_ComboDisk->itemText(0), "1");
    EXPECT_EQ(page.m_ComboDisk->itemText(1), "10");
    EXPECT_EQ(page.m_ComboDisk->itemText(2), "2");
    page.m_ComboDisk->setCurrentIndex(1);
    page.OnSelchangeDiskCombo();
    EXPECT_EQ(page.m_nSelectedDrive, 7);
    page.m_ComboDisk->setCurrentIndex(2);
    page.OnSelchangeDiskCombo();
    EXPECT_EQ(page.m_nSelectedDrive, -1) << "a slot without a drive";
}

TEST_F(BbtPageView, OpenFileHandsAnExistingFileToTheDesktopOnly) {
    platform::RecordingMessageBox boxes;
    platform::ScopedMessageBoxProvider provider(boxes);
    CPropertyPage_DBT page;
    page.m_BBTPath = kBBTPath;
    std::vector<std::filesystem::path> opened;
    // Stands in for the desktop: the files are recorded and no program is started.
    page.m_OpenWithShell = [&](const std::filesystem::path& file) { opened.push_back(file); };
    page.OnOpenFile();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"File is not exist."});

    ASSERT_TRUE(platform::CreateFolders("C:\\Configuration\\BBT"));
    ASSERT_TRUE(platform::WriteWholeFile(kBBTPath, "// Done\r\n"));
    page.OnOpenFile();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], platform::ToHostPath(kBBTPath));
}

}  // namespace
