/*
 * Checks the rules for a serial number range (begin, end, mask, optional date code) and the dialog
 * that edits it. The rule tests call the plain functions with ready inputs. The dialog tests set
 * the members as an opener would, work the controls from a callback while exec() runs, and compare
 * the members afterwards. OK stores the fields in the members only when the check gives no
 * message, and Cancel leaves them alone. The bar code switch is the exception: it goes to the
 * settings file as soon as it is clicked.
 */
#include "dialogs/sn_setting_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "ui/dialog_fixture.h"
#include "dialogs/sn_barcode_dlg.h"
#include "dialogs/sn_setting_rules.h"
#include "ui/qt_test_app.h"
#include "ui/control_ids.h"

namespace {

using oxbend_test::WhenModal;

// The lowest begin, the highest end and the mask without a prefix, each exactly 20 characters
// long.
const std::string k20Zeros1 = "00000000000000000001";
const std::string k20Nines = "99999999999999999999";
const std::string k20Hashes(20, '#');

// One input with the message the check has to give, which is empty when the input passes, and the
// serial number length it has to report.
struct CheckCase {
    const char* name;
    SNSettingInput input;
    const char* message;
    int length;
};

// The length follows from the index as lengthIndex + 12: 0 stands for 12, 8 for 20, and -1,
// nothing chosen, for 11.
SNSettingInput Input(int lengthIndex, std::string begin, std::string end, std::string mask) {
    SNSettingInput input;
    input.lengthIndex = lengthIndex;
    input.begin = std::move(begin);
    input.end = std::move(end);
    input.mask = std::move(mask);
    return input;
}

// Works on its own copy and sets the position as text, the form in which it is typed. The stored
// number datePos is left alone.
SNSettingInput WithDate(SNSettingInput input, int type, const char* pos) {
    input.addDate = true;
    input.dateTypeIndex = type;
    input.datePosText = pos;
    return input;
}

// Begin, end and mask must have the chosen length, the characters under a # must be digits, and
// begin must lie below end. The date checks come on top when a date is added.
TEST(SNSettingRules, OkChecksInTheirOrder) {
    const std::string dateMask = "YYYYMMDD" + std::string(12, '#');
    // Begin and end repeat the mask's date letters, which count as a fixed prefix; the 12 places
    // behind them hold the digits.
    const std::string dateBegin = "YYYYMMDD000000000001";
    const std::string dateEnd = "YYYYMMDD999999999999";
    // Nine # and eight date letters put the date at places 10 to 17, so the mask does hold it at
    // position 10. The case "date too far" is thus refused for its position and not for a
    // mismatch.
    const std::string lateDateMask = "#########YYYYMMDD###";
    SNSettingInput barcodeWithDate = WithDate(Input(8, k20Zeros1, k20Nines, lateDateMask), 0, "10");
    // Apart from this flag the input equals the "date too far" case, so its empty message shows
    // that the date checks are skipped.
    barcodeWithDate.usingBarCode = true;
    // A prefix may hold letters: with the mask "AB##########" the begin "AB0000000001" passes,
    // while "AB00000000X1" has its X under a # and fails. Equal begin and end are refused as well,
    // since the range has to rise.
    const std::vector<CheckCase> cases = {
        {"default range", Input(8, k20Zeros1, k20Nines, k20Hashes), "", 20},
        {"short begin", Input(8, "0001", k20Nines, k20Hashes), "Start Length error!", 20},
        {"short end", Input(8, k20Zeros1, "9999", k20Hashes), "End Length error!", 20},
        {"short mask", Input(8, k20Zeros1, k20Nines, "####"), "Mask Length error!", 20},
        {"letter in begin", Input(0, "AB00000000X1", "AB9999999999", "AB##########"),
         "Start SN error!", 12},
        {"letter in end", Input(0, "AB0000000001", "AB99999999Z9", "AB##########"), "End SN error!",
         12},
        {"prefix range", Input(0, "AB0000000001", "AB0000000002", "AB##########"), "", 12},
        {"begin equals end", Input(0, "000000000005", "000000000005", std::string(12, '#')),
         "End SN error!", 12},
        {"begin above end", Input(0, "000000000006", "000000000005", std::string(12, '#')),
         "End SN error!", 12},
        // Beyond 2^53 a double holds both as one value; the digits tell them apart.
        {"20 digits one apart", Input(8, "12345678901234567890", "12345678901234567891", k20Hashes),
         "", 20},
        {"20 digits reversed", Input(8, "12345678901234567891", "12345678901234567890", k20Hashes),
         "End SN error!", 20},
        {"long prefix", Input(0, "ABCDEFGHIJ01", "ABCDEFGHIJ02", "ABCDEFGHIJ##"), "", 12},
        {"long prefix reversed", Input(0, "ABCDEFGHIJ02", "ABCDEFGHIJ01", "ABCDEFGHIJ##"),
         "End SN error!", 12},
        {"no length chosen", Input(-1, "00000000001", "00000000009", std::string(11, '#')), "", 11},
        {"date at 1", WithDate(Input(8, dateBegin, dateEnd, dateMask), 0, "1"), "", 20},
        {"date at 0 reads from the start", WithDate(Input(8, dateBegin, dateEnd, dateMask), 0, "0"),
         "", 20},
        {"date too far", WithDate(Input(8, k20Zeros1, k20Nines, lateDateMask), 0, "10"),
         "Total Length error!", 20},
        {"date position above 10", WithDate(Input(8, k20Zeros1, k20Nines, lateDateMask), 0, "11"),
         "Date Pos error!", 20},
        {"no date type", WithDate(Input(8, dateBegin, dateEnd, dateMask), -1, "1"),
         "Date type error!", 20},
        {"mask lacks the date", WithDate(Input(8, k20Zeros1, k20Nines, k20Hashes), 1, "1"),
         "Date Pos or Type Error!", 20},
        {"date case ignored",
         WithDate(Input(8, dateBegin, dateEnd, "yyyymmdd" + std::string(12, '#')), 0, "1"), "", 20},
        {"bar codes skip the date", barcodeWithDate, "", 20},
    };
    for (const CheckCase& c : cases) {
        const SNSettingCheck check = CheckSNSetting(c.input);
        EXPECT_EQ(check.message, c.message) << c.name;
        // The length is reported for refused inputs too.
        EXPECT_EQ(check.length, c.length) << c.name;
    }
}

TEST(SNSettingRules, DatePositionTextOrTheStoredOne) {
    SNSettingInput input = WithDate(
        Input(8, "YYYYMMDD000000000001", "YYYYMMDD999999999999", "YYYYMMDD" + std::string(12, '#')),
        0, "");
    // With an empty text the stored position counts; once a text is given, it wins over the stored
    // 1. Only the resulting position is compared here, not the message.
    input.datePos = 1;
    EXPECT_EQ(CheckSNSetting(input).datePos, 1);
    input.datePosText = "7";
    EXPECT_EQ(CheckSNSetting(input).datePos, 7);
}

TEST(SNSettingRules, TextsFollowLengthAndMask) {
    // Filling goes on the right, so "123" becomes the start of a longer text and keeps no numeric
    // value. A text that is too long loses its end.
    EXPECT_EQ(FitSerialNumberText("123", 20, '0'), "123" + std::string(17, '0'));
    EXPECT_EQ(FitSerialNumberText(k20Nines, 12, '0'), std::string(12, '9'));
    EXPECT_EQ(FitSerialNumberText("AB##", 6, '#'), "AB####");
    // The mask's characters before the first # replace those at the same places, so "AB" covers
    // the first two zeros and the rest stays.
    EXPECT_EQ(ApplyMaskPrefix("AB##########", "000000000001"), "AB0000000001");
    // Blanks around the mask are dropped first. XYZ then covers 123, and 4567 remains.
    EXPECT_EQ(ApplyMaskPrefix("  XYZ#### ", "1234567"), "XYZ4567");
    EXPECT_EQ(ApplyMaskPrefix("########", "12345678"), "12345678");
    // A mask without any # is all prefix and replaces the text completely, even a shorter one.
    EXPECT_EQ(ApplyMaskPrefix("ABCD", "12"), "ABCD");
}

TEST(SNSettingRules, DateCodeForms) {
    // December shows the one-character month of type 2, and a day below 10 shows the leading zero.
    platform::CalendarTime date{};
    date.year = 2026;
    date.month = 12;
    date.day = 7;
    // Type 2 is the year's last digit, the month as one hexadecimal digit and the day: 2026-12-07
    // gives 6, C and 07. An index behind the last form gives an empty text.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "20261207"}, {1, "261207"}, {2, "6C07"}, {3, "202612"}, {4, "2612"}, {5, ""},
    };
    for (const auto& [type, text] : cases) {
        EXPECT_EQ(DateCodeText(type, date), text) << type;
    }
}

class SNSettingDialog : public oxbend_test::OperatorDialogTest {
protected:
    static QLineEdit* EditOf(QWidget& dialog, int id) {
        return FindControl<QLineEdit>(&dialog, id);
    }
    static QString LabelOf(QWidget& dialog, int id) {
        return FindControl<QLabel>(&dialog, id)->text();
    }
    static void ClickOk(QWidget& dialog) {
        FindControl<QPushButton>(&dialog, CSNSettingDlg::IDC_BTN_SN_OK)->click();
    }
    // The last OK of a test: a refused one closes the dialog, so the test ends.
    static void ClickOkOrCancel(QDialog& dialog) {
        ClickOk(dialog);
        // If OK was refused, exec() then returns Rejected, so a test that expects Accepted fails
        // instead of waiting for a dialog nobody closes.
        if (dialog.isVisible()) {
            dialog.reject();
        }
    }
    // The members an opener loads from the default settings.
    static void LoadDefaults(CSNSettingDlg& dialog) {
        // The length agrees with the three texts below, so OK on these untouched values passes the
        // length checks.
        dialog.m_SerialNumLength = 20;
        dialog.m_SerialNum = k20Zeros1;
        dialog.m_SerialNumEnd = k20Nines;
        dialog.m_SerialNumMask = k20Hashes;
        dialog.m_SerialNumDatePos = 1;
        dialog.m_ModelName = "OXBEND 256G";
        dialog.m_FWName = "SBFA0100";
    }
};

TEST_F(SNSettingDialog, AShortBeginIsFilledToTheLengthAndTheLabelsCount) {
    CSNSettingDlg dialog;
    LoadDefaults(dialog);
    // Set after the defaults, which would overwrite it.
    dialog.m_SerialNum = "123";
    QString begin, beginLength, maskLength, modelLength;
    // Starts with the opposite of the expected value, so the check fails if the callback did not
    // run.
    bool fwShown = true;
    WhenModal<CSNSettingDlg>([&](CSNSettingDlg& shown) {
        begin = EditOf(shown, CSNSettingDlg::IDC_EDIT_SN_START)->text();
        beginLength = LabelOf(shown, CSNSettingDlg::IDC_STATIC_SN_START_LEN);
        maskLength = LabelOf(shown, CSNSettingDlg::IDC_STATIC_SN_MASK_LEN);
        modelLength = LabelOf(shown, CSNSettingDlg::IDC_STATIC_MODELNAME_LEN);
        fwShown = EditOf(shown, CSNSettingDlg::IDC_EDIT_FWNAME)->isVisible();
        FindControl<QPushButton>(&shown, CSNSettingDlg::IDC_BTN_SN_CANCEL)->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(begin.toStdString(), "123" + std::string(17, '0'));
    EXPECT_EQ(beginLength, "20");
    EXPECT_EQ(maskLength, "20");
    // "OXBEND 256G" has 11 characters, the blank included.
    EXPECT_EQ(modelLength, "11");
    EXPECT_FALSE(fwShown);
    EXPECT_EQ(dialog.m_SerialNum, "123");  // Cancel changes no member
    EXPECT_EQ(dialog.windowTitle(), "SN Setting");
}

TEST_F(SNSettingDialog, AMaskPrefixIsForcedAndOkWantsDigitsBehindIt) {
    CSNSettingDlg dialog;
    LoadDefaults(dialog);
    dialog.m_ShowFWName = true;
    QString begin, end;
    bool fwShown = false;
    WhenModal<CSNSettingDlg>([&](CSNSettingDlg& shown) {
        auto* lengths = FindControl<QComboBox>(&shown, CSNSettingDlg::IDC_COMBO_SN_LEN);
        // Entry 0 is length 12, which cuts begin and end from 20 characters. The begin loses its
        // final 1 that way and is all zeros before the prefix is put in.
        lengths->setCurrentIndex(0);
        QLineEdit* mask = EditOf(shown, CSNSettingDlg::IDC_EDIT_SN_MASK);
        // Selected so that the typed mask replaces the old one instead of adding to it.
        mask->selectAll();
        QTest::keyClicks(mask, "AB##########");
        // Read before OK is clicked: the prefix gets into both fields while the mask is typed.
        begin = EditOf(shown, CSNSettingDlg::IDC_EDIT_SN_START)->text();
        end = EditOf(shown, CSNSettingDlg::IDC_EDIT_SN_END)->text();
        fwShown = EditOf(shown, CSNSettingDlg::IDC_EDIT_FWNAME)->isVisible();
        QLineEdit* beginEdit = EditOf(shown, CSNSettingDlg::IDC_EDIT_SN_START);
        beginEdit->setText("AB000000000X");
        // Refused for the X under a #. The dialog stays open, so the same run can correct the
        // begin and click again.
        ClickOk(shown);
        beginEdit->setText("AB0000000001");
        ClickOkOrCancel(shown);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(begin, "AB0000000000");
    EXPECT_EQ(end, "AB9999999999");
    EXPECT_TRUE(fwShown);
    EXPECT_EQ(m_MessageBoxes.Texts(), std::vector<std::string>{"Start SN error!"});
    // The members now hold the 12-character range in place of the loaded one with 20.
    EXPECT_EQ(dialog.m_SerialNumLength, 12);
    EXPECT_EQ(dialog.m_SerialNum, "AB0000000001");
    EXPECT_EQ(dialog.m_SerialNumEnd, "AB9999999999");
    EXPECT_EQ(dialog.m_SerialNumMask, "AB##########");
    EXPECT_EQ(dialog.m_ModelName, "OXBEND 256G");
    EXPECT_EQ(dialog.m_FWName, "SBFA0100");
}

TEST_F(SNSettingDialog, EveryFailingCheckKeepsTheDialogOpenWithItsMessage) {
    CSNSettingDlg dialog;
    LoadDefaults(dialog);
    bool stillOpen = false;
    WhenModal<CSNSettingDlg>([&](CSNSettingDlg& shown) {
        // End now equals begin, which the range check refuses.
        EditOf(shown, CSNSettingDlg::IDC_EDIT_SN_END)->setText(QString::fromStdString(k20Zeros1));
        ClickOk(shown);
        FindControl<QCheckBox>(&shown, CSNSettingDlg::IDC_CHECK_DATE)->setChecked(true);
        // The end has to be valid again, or the second OK would stop at the range and not reach
        // the date check. That one fails because the mask is all # and holds no date letters at
        // the stored position 1.
        EditOf(shown, CSNSettingDlg::IDC_EDIT_SN_END)->setText(QString::fromStdString(k20Nines));
        ClickOk(shown);
        stillOpen = shown.isVisible();
        shown.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(m_MessageBoxes.Texts(),
              (std::vector<std::string>{"End SN error!", "Date Pos or Type Error!"}));
    // The count is asserted before the first request is indexed.
    ASSERT_EQ(m_MessageBoxes.Requests().size(), 2u);
    EXPECT_EQ(m_MessageBoxes.Requests()[0].icon, platform::MessageBoxIcon::Information);
    EXPECT_EQ(dialog.m_SerialNumEnd, k20Nines);
}

TEST_F(SNSettingDialog, AStoredLengthBelowTwelveSelectsNothingAndOkStoresEleven) {
    CSNSettingDlg dialog;
    dialog.m_SerialNumLength = 5;
    // The texts have 11 characters because that is the length used when no entry is chosen; the
    // stored 5 plays no part in the check.
    dialog.m_SerialNum = "00000000001";
    dialog.m_SerialNumEnd = "00000000009";
    dialog.m_SerialNumMask = std::string(11, '#');
    dialog.m_SerialNumDateType = 7;  // above the list: its first entry
    // Not -1 at the start, so the expected -1 has to come from the open dialog.
    int lengthEntry = 0;
    QString dateEntry;
    WhenModal<CSNSettingDlg>([&](CSNSettingDlg& shown) {
        lengthEntry =
            FindControl<QComboBox>(&shown, CSNSettingDlg::IDC_COMBO_SN_LEN)->currentIndex();
        dateEntry = FindControl<QComboBox>(&shown, CSNSettingDlg::IDC_COMBO_DATE)->currentText();
        ClickOkOrCancel(shown);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(lengthEntry, -1);
    EXPECT_EQ(dateEntry, "YYYYMMDD");
    EXPECT_EQ(dialog.m_SerialNumLength, 11);
    // The 7 is not kept: OK stores the index of the entry the dialog fell back to.
    EXPECT_EQ(dialog.m_SerialNumDateType, 0);
}

TEST_F(SNSettingDialog, UsingBarCodeIsWrittenAtOnceAndSwitchesTheControls) {
    // The stored 7 counts as switched off, and opening the dialog already rewrites it as 0.
    WriteFile("SATA_Setting.ini", "[Options]\r\nUseBarCode=7\r\n");
    CSNSettingDlg dialog;
    LoadDefaults(dialog);
    std::string afterOpening, afterClick;
    // These flags start with the opposite of what is expected, so a callback that did not run
    // shows up as a failure.
    bool barCodeButtonBefore = true, beginBefore = false, barCodeButtonAfter = false,
         beginAfter = true;
    WhenModal<CSNSettingDlg>([&](CSNSettingDlg& shown) {
        afterOpening = SerialNumberSetting("Options", "UseBarCode");
        barCodeButtonBefore = FindControl(&shown, CSNSettingDlg::IDC_BTN_BARCODE_SET)->isEnabled();
        beginBefore = FindControl(&shown, CSNSettingDlg::IDC_EDIT_SN_START)->isEnabled();
        // A real mouse click is used because setChecked() would not emit the clicked signal.
        QTest::mouseClick(FindControl<QCheckBox>(&shown, CSNSettingDlg::IDC_CHECK_USING_BARCODE),
                          Qt::LeftButton);
        afterClick = SerialNumberSetting("Options", "UseBarCode");
        // The switch swaps what can be used: with bar codes on, the button to their dialog is
        // enabled and the range's begin is not.
        barCodeButtonAfter = FindControl(&shown, CSNSettingDlg::IDC_BTN_BARCODE_SET)->isEnabled();
        beginAfter = FindControl(&shown, CSNSettingDlg::IDC_EDIT_SN_START)->isEnabled();
        FindControl<QPushButton>(&shown, CSNSettingDlg::IDC_BTN_SN_CANCEL)->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(afterOpening, "0");
    EXPECT_FALSE(barCodeButtonBefore);
    EXPECT_TRUE(beginBefore);
    EXPECT_EQ(afterClick, "1");
    EXPECT_TRUE(barCodeButtonAfter);
    EXPECT_FALSE(beginAfter);
    // Cancel keeps what the click wrote.
    EXPECT_EQ(SerialNumberSetting("Options", "UseBarCode"), "1");
}

TEST_F(SNSettingDialog, WithLocalSerialNumbersTheStationFileHoldsTheSwitch) {
    // With this setting the switch is read from the station's tool settings and not from
    // SATA_Setting.ini.
    SetStationSetting("UseLocalSN", "1");
    platform::WriteProfileString(kMPToolSettingPath, "Options", "UseBarCode", "1");
    CSNSettingDlg dialog;
    LoadDefaults(dialog);
    bool checked = false;
    WhenModal<CSNSettingDlg>([&](CSNSettingDlg& shown) {
        checked =
            FindControl<QCheckBox>(&shown, CSNSettingDlg::IDC_CHECK_USING_BARCODE)->isChecked();
        // The range checks still apply; the date checks do not.
        FindControl<QCheckBox>(&shown, CSNSettingDlg::IDC_CHECK_DATE)->setChecked(true);
        // The mask is all #, so without bar codes this OK would be refused with "Date Pos or Type
        // Error!", as in the test of the failing checks.
        ClickOkOrCancel(shown);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(checked);
    // Opening the dialog normally writes the switch to this file; here the file is not even
    // created.
    EXPECT_FALSE(Exists("SATA_Setting.ini"));
    // The date choice is stored even though it was not checked.
    EXPECT_TRUE(dialog.m_SerialNumAddDate);
}

TEST_F(SNSettingDialog, CaptionsComeFromTheLanguageFile) {
    // Installed before the dialog exists, so the language file is there whenever the dialog loads
    // its captions.
    InstallEnglishCaptions();
    CSNSettingDlg dialog;
    LoadDefaults(dialog);
    QString length, ok, barCode, date;
    WhenModal<CSNSettingDlg>([&](CSNSettingDlg& shown) {
        length = LabelOf(shown, CSNSettingDlg::IDC_STATIC_SN_LEN);
        ok = FindControl<QPushButton>(&shown, CSNSettingDlg::IDC_BTN_SN_OK)->text();
        barCode = FindControl<QCheckBox>(&shown, CSNSettingDlg::IDC_CHECK_USING_BARCODE)->text();
        date = FindControl<QCheckBox>(&shown, CSNSettingDlg::IDC_CHECK_DATE)->text();
        shown.reject();
    });
    dialog.exec();
    EXPECT_EQ(length, "Serial Number Length");
    EXPECT_EQ(ok, "OK");
    EXPECT_EQ(barCode, "Using BarCode");
    EXPECT_EQ(date, "Add Date Code");
}

TEST_F(SNSettingDialog, TheBarCodeButtonOpensTheBarCodeDialog) {
    // The button is enabled only while the switch is on, and click() does nothing on a disabled
    // button.
    WriteFile("SATA_Setting.ini", "[Options]\r\nUseBarCode=1\r\n");
    CSNSettingDlg dialog;
    LoadDefaults(dialog);
    bool opened = false;
    WhenModal<CSNSettingDlg>([&](CSNSettingDlg& shown) {
        // Has to be registered before the click, which does not return while the inner dialog is
        // open. The inner callback ends both dialogs: the inner one so that click() returns, the
        // outer one so that exec() does.
        WhenModal<CSNBarCodeDlg>([&](CSNBarCodeDlg& barCodes) {
            opened = true;
            barCodes.reject();
            shown.reject();
        });
        FindControl<QPushButton>(&shown, CSNSettingDlg::IDC_BTN_BARCODE_SET)->click();
    });
    dialog.exec();
    EXPECT_TRUE(opened);
}

}  // namespace
