/*
 * Checks the dialog that takes one scanned serial number for a slot, and the check behind it.
 * Enter passes the field's text to that check: a refusal shows its message and empties the field,
 * while a good text closes the dialog with OK and is left in m_SN. Escape and the window's close
 * command are ignored, so only a good scan, Ctrl+D, Cancel or a stop request ends the wait. The
 * labels of the other slots and the stop request are globals.
 */
#include "dialogs/sn_scan_dlg.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "ui/dialog_fixture.h"
#include "dialogs/sn_scan_check.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "ui/qt_test_app.h"
#include "slot_engine/station_globals.h"
#include "ui/control_ids.h"

namespace {

using oxbend_test::WhenModal;

class SNScanTest : public oxbend_test::OperatorDialogTest {
protected:
    // Labels left in these globals would make later scans duplicates, and a stop request left set
    // would cancel the next dialog.
    void TearDown() override {
        for (auto& entry : gSlotBarcodeSN) {
            entry.Set("");
        }
        gStopRequest = 0;
        OperatorDialogTest::TearDown();
    }
    static QLineEdit* SNField(QWidget& dialog) {
        return FindControl<QLineEdit>(&dialog, CSNScanDlg::IDC_EDIT_SN);
    }
    // setText replaces what the field held, so each scan stands alone.
    static void Scan(QWidget& dialog, const QString& label) {
        SNField(dialog)->setText(label);
        QTest::keyClick(SNField(dialog), Qt::Key_Return);
    }
};

TEST_F(SNScanTest, ScannedTextChecks) {
    // Entries count from 0: index 2 is slot 3, within the compared slots, and index 8 is slot 9,
    // outside them.
    gSlotBarcodeSN[2].Set("LABEL-3");
    gSlotBarcodeSN[8].Set("LABEL-9");
    // The length has to be 1 to 20, so 20 characters pass and 21 do not. Letter case counts in the
    // comparison: "label-3" is no duplicate of "LABEL-3".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "SN BarCode length(0) is not correct, Please double check!!"},
        {std::string(21, '1'), "SN BarCode length(21) is not correct, Please double check!!"},
        {std::string(20, '1'), ""},
        {"LABEL-3", "SN BarCode is Duplicate , Please double check!!"},
        {"LABEL-9", ""},  // only slots 1 to 8 are compared
        {"label-3", ""},
    };
    for (const auto& [text, refusal] : cases) {
        EXPECT_EQ(ScannedSerialNumberRefusal(text), refusal) << text;
    }
}

TEST_F(SNScanTest, RefusedScansEmptyTheFieldAndAGoodOneClosesWithOk) {
    gSlotBarcodeSN[2].Set("LABEL-3");
    CSNScanDlg dialog;
    dialog.m_Slot = 5;
    QString tester, afterRefusal;
    bool wwnHidden = false, stillOpen = false;
    WhenModal<CSNScanDlg>([&](CSNScanDlg& shown) {
        tester = FindControl<QLabel>(&shown, CSNScanDlg::IDC_STATIC_TESTER)->text();
        wwnHidden = !FindControl(&shown, CSNScanDlg::IDC_EDIT_WWN)->isVisible() &&
                    !FindControl(&shown, CSNScanDlg::IDC_STATIC_WWN)->isVisible();
        Scan(shown, "");
        Scan(shown, "LABEL-3");
        afterRefusal = SNField(shown)->text();
        QTest::keyClick(SNField(shown), Qt::Key_Escape);
        stillOpen = shown.isVisible();
        shown.close();  // the window's close command is ignored too
        // Joined with the earlier result, so the flag holds only if the dialog outlived both
        // Escape and the close command.
        stillOpen = stillOpen && shown.isVisible();
        // Typed keys add to the field's text, so m_SN can be just "LABEL-5" only if the refusals
        // emptied the field.
        QTest::keyClicks(SNField(shown), "LABEL-5");
        QTest::keyClick(SNField(shown), Qt::Key_Enter);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // The slot number is shown with two digits.
    EXPECT_EQ(tester, "Tester [ 05 ] :");
    EXPECT_TRUE(wwnHidden);
    EXPECT_EQ(afterRefusal, "");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(
        m_MessageBoxes.Texts(),
        (std::vector<std::string>{"SN BarCode length(0) is not correct, Please double check!!",
                                  "SN BarCode is Duplicate , Please double check!!"}));
    EXPECT_EQ(dialog.m_SN, "LABEL-5");
    EXPECT_EQ(dialog.m_WWN, "");
    EXPECT_EQ(dialog.windowTitle(), "Please Scan Serial Number");
}

TEST_F(SNScanTest, CtrlDEntersTheStationsDummySerialNumber) {
    struct Case {
        const char* setting;  // nullptr: the key is missing
        std::string sn;
        int result;
    };
    // The case with the missing key has to come first: the setting written by a later case stays
    // in the file for the passes after it.
    const std::vector<Case> cases = {
        {nullptr, "53032282820597092545", QDialog::Accepted},
        {"OXB-DUMMY-01", "OXB-DUMMY-01", QDialog::Accepted},
        {"", "", QDialog::Rejected},  // switched off: Cancel ends it
    };
    for (const Case& c : cases) {
        if (c.setting != nullptr) {
            WriteIniText(kMPToolSettingPath, mptool_setting::kScanDummySerialNumber, c.setting);
        }
        CSNScanDlg dialog;
        dialog.m_Slot = 2;
        WhenModal<CSNScanDlg>([&](CSNScanDlg& shown) {
            QTest::keyPress(SNField(shown), Qt::Key_D, Qt::ControlModifier);
            QTest::keyRelease(SNField(shown), Qt::Key_D, Qt::ControlModifier);
            // An accepted dummy number has already closed the dialog. It is still open only with
            // the empty setting, and Cancel then lets exec() return.
            if (shown.isVisible()) {
                FindControl<QPushButton>(&shown, IDCANCEL)->click();
            }
        });
        EXPECT_EQ(dialog.exec(), c.result) << (c.setting ? c.setting : "missing");
        EXPECT_EQ(dialog.m_SN, c.sn);
    }
}

TEST_F(SNScanTest, AStopRequestCancelsIt) {
    CSNScanDlg dialog;
    dialog.m_Slot = 48;
    // The callback sets the flag and does not close the dialog, so exec() returns only because the
    // dialog notices the request itself.
    WhenModal<CSNScanDlg>([&](CSNScanDlg&) { gStopRequest = 2; });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.m_SN, "");
}

TEST_F(SNScanTest, EnterInTheWwnFieldClosesWithoutTakingIt) {
    CSNScanDlg dialog;
    dialog.m_Slot = 1;
    WhenModal<CSNScanDlg>([&](CSNScanDlg& shown) {
        auto* wwn = FindControl<QLineEdit>(&shown, CSNScanDlg::IDC_EDIT_WWN);
        wwn->setText("5000000000000001");
        // The field is hidden: the key goes to it directly.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(wwn, &enter);
    });
    // Accepted although m_SN is empty: Enter in this field skips the length check that refuses an
    // empty scan in the other one.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_WWN, "");
    EXPECT_EQ(dialog.m_SN, "");
}

}  // namespace
