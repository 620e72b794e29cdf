/*
 * Runs CSecondPropertyPage against a station folder filled by the test and checks what its lists,
 * header box and controls show. WriteStationRun sets the parameters, writes a generated firmware
 * file and counts cards into the log folder, all before the page is shown. The results appear
 * while events are dispatched, so the tests pump until a list is visible or a message box text is
 * recorded. Others leave the page unshown and set its members directly to reach a single method.
 */
#include "legacy_page/second_property_page.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "file_formats/mp_bin_format.h"
#include "legacy_dialog_fixture.h"
#include "station_flows/station_log_files.h"
#include "ui/control_ids.h"
#include "ui/qt_test_app.h"
#include "ui/widgets/sortable_list_ctrl.h"

namespace {

using legacy_page_test::StationLogWriter;

std::vector<std::string> Rows(const CSortableListCtrl& list) {
    std::vector<std::string> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        std::string text;
        for (int column = 0; column < list.columnCount(); ++column) {
            text += (column == 0 ? "" : "|") + list.GetItemText(row, column).toStdString();
        }
        rows.push_back(text);
    }
    return rows;
}

// Each code block repeats one byte, so the checksums in kHeaderText can be worked out by hand:
// 0x200 bytes of 0x03 add up to 0x600, and 0x400 bytes of 0x01 to 0x400. The build time shows the
// hex digits of its bytes, so 0x20, 0x26 reads as 2026.
std::vector<std::uint8_t> HeaderImage() {
    mpbin::ImageContents contents;
    contents.pramCode = std::vector<std::uint8_t>(0x200, 0x03);
    contents.normalCode = std::vector<std::uint8_t>(0x400, 0x01);
    contents.buildTime = {0x20, 0x26, 0x12, 0x17, 0x14, 0x05, 0x00};
    return mpbin::SealFile(mpbin::BuildImage(contents), mpbin::kDefaultRestoreConstant);
}

class SummaryPageTest : public legacy_page_test::LegacyDialogTest {
protected:
    // A QC station's run of nine cards, and the MP BIN file of its configuration.
    void WriteStationRun() {
        SetStationSetting("TestStation", "QC");
        SetParam("Device Info", "ControllerType", "br6120-A");
        SetParam("Device Info", "ISP_MPBINCode", ".\\FW\\MP\\MP01.bin");
        const std::vector<std::uint8_t> image = HeaderImage();
        WriteFile("FW/MP/MP01.bin", std::string(image.begin(), image.end()));
        const PreparedStationLogs prepared = PrepareStationLogFiles("C:\\");
        StationLogWriter job(prepared.logRoot);
        // An empty code counts a passed card, any other text here a failure with that code: four
        // passes and five failures, three of them F_E04.
        for (const char* code : {"I_x24", "", "F_E04", "F_E04", "", "", "F_E04", "H_F8", ""}) {
            job.Count(code);
        }
    }
    static std::string HeaderText(CSecondPropertyPage& page) {
        return page.m_editHeader->toPlainText().toStdString();
    }
};

const char kHeaderText[] =
    "BIN Build Time: 2026-1217-14:05:00\nHeader Mark: PS\nIC Version: 5207SB\n"
    "IC Firmware Version: 1457\nPRAM Code Size= 0x00000200\nPRAM Code CHKSUM= 0600\n"
    "Flash Code Size= 0x00000400\nFlash Code CHKSUM= 0400\nHeader Mark: 55aa\n";

TEST_F(SummaryPageTest, ShowsTheRunsTotalsErrorCodesAndFirmwareHeader) {
    WriteStationRun();
    CSecondPropertyPage page;
    page.show();
    ASSERT_TRUE(oxbend_test::PumpUntil([&] { return page.m_listTotals->isVisible(); }));

    EXPECT_TRUE(m_MessageBoxes.Texts().empty());
    EXPECT_EQ(page.m_nStation, 6);
    // The configured type is "br6120-A", so neither lower case nor a suffix keeps the controller
    // from being recognised.
    EXPECT_TRUE(page.m_bIsBR6120);
    EXPECT_EQ(Rows(*page.m_listTotals),
              (std::vector<std::string>{"Total Card|9|100%", "Total Pass Card|4|44.44%",
                                        "Total Fail Card|5|55.56%"}));
    // Largest count first.
    const std::vector<std::string> codes = Rows(*page.m_listCodes);
    // Code rates are shares of the five failures, not of the nine cards: F_E04 has 3 / 5, or
    // 60.00%. The size is asserted first because the next lines index into the vector.
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes[0], "F_E04|3|60.00%");
    // The two codes with a count of one may come in either order, so they are sorted before the
    // comparison.
    std::vector<std::string> equal(codes.begin() + 1, codes.end());
    std::sort(equal.begin(), equal.end());
    EXPECT_EQ(equal, (std::vector<std::string>{"H_F8|1|20.00%", "I_x24|1|20.00%"}));
    EXPECT_EQ(page.m_listCodes->GetColumnText(0).toStdString(), "Error Code");
    EXPECT_FALSE(page.m_listCodes->IsEditEnabled());
    EXPECT_EQ(HeaderText(page), kHeaderText);
    EXPECT_FALSE(page.m_editHeader->isEnabled());
    page.grab().save("/tmp/summary_page.png");

    // Nothing clears the box between two showings.
    page.ShowBinHeader();
    EXPECT_EQ(HeaderText(page), std::string(kHeaderText) + kHeaderText);
    for (const int id :
         {CSecondPropertyPage::IDC_BTN_GENERATE, CSecondPropertyPage::IDC_COMBO_XLS,
          CSecondPropertyPage::IDC_CHECK_ANOTHER_XLS, CSecondPropertyPage::IDC_BTN_SAVE_TEXT}) {
        EXPECT_FALSE(FindControl(&page, id)->isVisible()) << id;
    }
}

// The two parts of the page fail independently. The firmware file is intact here, so the empty
// header box comes from the controller type, while the lists stay hidden for want of a log.
TEST_F(SummaryPageTest, WithoutASummaryLogOrABR6120ControllerNothingShows) {
    SetParam("Device Info", "ControllerType", "QN3318");
    SetParam("Device Info", "ISP_MPBINCode", ".\\FW\\MP\\MP01.bin");
    const std::vector<std::uint8_t> image = HeaderImage();
    WriteFile("FW/MP/MP01.bin", std::string(image.begin(), image.end()));
    CSecondPropertyPage page;
    page.show();
    ASSERT_TRUE(oxbend_test::PumpUntil([&] { return !m_MessageBoxes.Texts().empty(); }));
    EXPECT_EQ(m_MessageBoxes.Texts(),
              (std::vector<std::string>{"Don't found _Summary.log file !!!"}));
    EXPECT_FALSE(page.m_listTotals->isVisible());
    EXPECT_FALSE(page.m_listCodes->isVisible());
    EXPECT_EQ(HeaderText(page), "");
}

// The page is not shown, so m_bIsBR6120 is still unset despite the configured BR6120, and the
// first ShowBinHeader does nothing. With the flag set by hand, the second call meets the empty
// file and reports it. The single expected message proves that the first call was silent.
TEST_F(SummaryPageTest, ADamagedFirmwareFileIsReportedAndShowsNothing) {
    SetParam("Device Info", "ControllerType", "BR6120");
    SetParam("Device Info", "ISP_MPBINCode", "C:\\FW\\cut.bin");
    WriteFile("FW/cut.bin", "");
    CSecondPropertyPage page;
    page.ShowBinHeader();
    EXPECT_EQ(HeaderText(page), "");
    page.m_bIsBR6120 = true;
    page.ShowBinHeader();
    EXPECT_EQ(m_MessageBoxes.Texts(), (std::vector<std::string>{"Read MP BIN Code Failed !!!"}));
    EXPECT_EQ(HeaderText(page), "");
}

// A QDialog closes on Escape by default, which would take the page away with it. The key goes to
// the combo box's edit field and to the page itself, and the sheet must survive both.
TEST_F(SummaryPageTest, EscapeIsSwallowedAndTypingReachesTheControl) {
    WriteStationRun();
    QDialog sheet;
    auto* page = new CSecondPropertyPage(&sheet);
    (new QVBoxLayout(&sheet))->addWidget(page);
    sheet.show();
    ASSERT_TRUE(oxbend_test::PumpUntil([&] { return page->m_listTotals->isVisible(); }));
    page->OnAnotherXls();
    ASSERT_TRUE(page->m_comboXls->isVisible());
    EXPECT_EQ(page->m_comboXls->count(), 1);
    EXPECT_EQ(page->m_comboXls->itemText(0).toStdString(), page->m_strSummaryLog);

    QLineEdit* edit = page->m_comboXls->lineEdit();
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, "abc");
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(edit->text().toStdString(), "abc");

    page->OnAnotherXls();
    EXPECT_FALSE(page->m_comboXls->isVisible());
}

TEST_F(SummaryPageTest, TheTextSaveReplacesItsFileAndAppendsOnlyToAnExistingOne) {
    CSecondPropertyPage page;
    page.m_strReportFolder = "C:\\Reports";
    page.m_strReportPrefix = "L2";
    page.m_strSummaryText = "Total=3\r\n";
    std::filesystem::create_directories(Root() / "Reports");
    WriteFile("Reports/L2_Summary.log", "old text");
    page.OnSaveText();
    EXPECT_EQ(ReadFile("Reports/L2_Summary.log"), "Total=3\r\n");
    // The result is 0 on success and 1 for a file that does not exist, which must not be created.
    EXPECT_EQ(CSecondPropertyPage::AppendTextToFile("C:\\Reports\\L2_Summary.log", "more"), 0);
    EXPECT_EQ(ReadFile("Reports/L2_Summary.log"), "Total=3\r\nmore");
    EXPECT_EQ(CSecondPropertyPage::AppendTextToFile("C:\\Reports\\none.log", "more"), 1);
    EXPECT_FALSE(Exists("Reports/none.log"));
}

}  // namespace
