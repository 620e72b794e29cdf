/*
 * Checks how the serial number labels of the ports are saved and read back, first through the
 * plain functions and then through the dialog that edits them. Saving returns an empty text on
 * success, or a message naming the mapped ports without a label, and then writes nothing. A port
 * counts as mapped when its entry in the global gDeviceNum is not zero, so tests set entries there
 * before saving. Ports count from 1: port n uses gDeviceNum[n], but texts[n - 1].
 */
#include "dialogs/sn_barcode_dlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "ui/dialog_fixture.h"
#include "dialogs/sn_barcode_ports.h"
#include "ui/qt_test_app.h"
#include "tester_link/link_globals.h"
#include "ui/control_ids.h"

namespace {

using oxbend_test::WhenModal;

class BarcodeTest : public oxbend_test::OperatorDialogTest {
protected:
    // gDeviceNum outlives the test; an entry left set would make its port mapped in the next one.
    void TearDown() override {
        for (auto& entry : gDeviceNum) {
            entry = 0;
        }
        OperatorDialogTest::TearDown();
    }
    // Takes the port number from 1, while the table of field ids starts at 0.
    static QLineEdit* Port(QWidget& dialog, int port) {
        return FindControl<QLineEdit>(&dialog, CSNBarCodeDlg::kPortFieldIds[port - 1]);
    }
    static std::string PortSetting(int port) {
        return SerialNumberSetting("General Info", "Port_No" + std::to_string(port));
    }
};

TEST_F(BarcodeTest, SaveWithoutMappedDrivesWritesTheTextsAsTyped) {
    BarcodePortTexts texts;
    texts[0] = "1234";
    texts[23] = "ABCDEFGHIJKLMNOPQRST";
    EXPECT_EQ(SaveBarcodePorts(kSerialNumberFile, texts), "");
    EXPECT_EQ(PortSetting(1), "1234");
    EXPECT_EQ(PortSetting(2), "");  // written empty
    EXPECT_EQ(PortSetting(24), "ABCDEFGHIJKLMNOPQRST");
    // Reading gives back the same texts, the empty ones included.
    EXPECT_EQ(ReadBarcodePorts(kSerialNumberFile), texts);
}

TEST_F(BarcodeTest, MappedPortsMustHaveALabelAndShortOnesArePadded) {
    // The index is the port number; the value only has to be other than zero to map the port.
    gDeviceNum[1] = 3;
    gDeviceNum[5] = 4;
    gDeviceNum[7] = 9;
    BarcodePortTexts texts;
    texts[6] = "LABEL-7";
    EXPECT_EQ(SaveBarcodePorts(kSerialNumberFile, texts), "Serial Numbers Empty \r\n Port:1 5 ");
    // Port 7 had a valid label, yet nothing was written: one empty mapped port refuses the whole
    // save.
    EXPECT_FALSE(Exists("SATA_Setting.ini"));

    texts[0] = "1234";
    texts[4] = "123456789012";
    texts[6] = "ABC\r\n[X]=1";  // a label is one value of its own key
    texts[7] = "short";         // not mapped: as typed
    EXPECT_EQ(SaveBarcodePorts(kSerialNumberFile, texts), "");
    // Labels of mapped ports are filled with zeros on the left up to 12 characters: "1234" gets
    // eight of them.
    EXPECT_EQ(PortSetting(1), "000000001234");
    EXPECT_EQ(PortSetting(5), "123456789012");
    // The carriage return and the line feed each become an underscore, which makes 10 characters,
    // and two zeros fill them up to 12.
    EXPECT_EQ(PortSetting(7), "00ABC__[X]=1");
    EXPECT_EQ(PortSetting(8), "short");
    // No section X came into being, so the label could not break out of its line.
    EXPECT_EQ(platform::GetProfileString(kSerialNumberFile, "X", "1", "<none>"), "<none>");
}

TEST_F(BarcodeTest, EnterMovesToTheNextPortAndStaysAtTheLast) {
    // The blanks around the stored value are gone when the field shows it.
    WriteFile("SATA_Setting.ini", "[General Info]\r\nPort_No2=  SN-2  \r\n");
    CSNBarCodeDlg dialog;
    std::vector<int> ports;
    QString second;
    bool openAfterEnter = false;
    WhenModal<CSNBarCodeDlg>([&](CSNBarCodeDlg& shown) {
        // Focus moves only in an active window, and the current port follows the focused field.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
        second = Port(shown, 2)->text();
        ports.push_back(shown.m_CurPort);
        QTest::keyClicks(Port(shown, 1), "L1");
        QTest::keyClick(Port(shown, 1), Qt::Key_Return);
        ports.push_back(shown.m_CurPort);
        // A click on port 23's field, then two labels ended by Enter.
        QTest::mouseClick(Port(shown, 23), Qt::LeftButton);
        ports.push_back(shown.m_CurPort);
        QTest::keyClick(Port(shown, 23), Qt::Key_Enter);
        ports.push_back(shown.m_CurPort);
        QTest::keyClicks(Port(shown, 24), "L24");
        QTest::keyClick(Port(shown, 24), Qt::Key_Return);
        ports.push_back(shown.m_CurPort);
        openAfterEnter = shown.isVisible();
        FindControl<QPushButton>(&shown, IDCANCEL)->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(second, "SN-2");
    // Port 1 on opening, 2 after Enter, 23 after the click, 24 after Enter, and still 24 after
    // Enter in the last field.
    EXPECT_EQ(ports, (std::vector<int>{1, 2, 23, 24, 24}));
    EXPECT_TRUE(openAfterEnter);
    // Cancel writes nothing.
    EXPECT_EQ(PortSetting(1), "<missing>");
    EXPECT_EQ(PortSetting(2), "SN-2");
}

TEST_F(BarcodeTest, ResetThenSaveRefusesTheMappedPortsAndSaveClosesOnceTheyAreFilled) {
    WriteFile("SATA_Setting.ini", "[General Info]\r\nPort_No3=OLD3\r\nPort_No4=OLD4\r\n");
    // Only port 3 is mapped, so only it can refuse the save; port 4 may stay empty.
    gDeviceNum[3] = 2;
    CSNBarCodeDlg dialog;
    QString afterReset;
    bool openAfterRefusal = false;
    WhenModal<CSNBarCodeDlg>([&](CSNBarCodeDlg& shown) {
        FindControl<QPushButton>(&shown, CSNBarCodeDlg::IDC_BTN_RESET_SN)->click();
        afterReset = Port(shown, 4)->text();
        FindControl<QPushButton>(&shown, CSNBarCodeDlg::IDC_BTN_SAVE)->click();
        openAfterRefusal = shown.isVisible();
        // After the refusal the dialog is still open, so the missing label can be typed and saved
        // again.
        QTest::keyClicks(Port(shown, 3), "77");
        FindControl<QPushButton>(&shown, CSNBarCodeDlg::IDC_BTN_SAVE)->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);  // Save closes with the Cancel result
    EXPECT_EQ(afterReset, "");
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(m_MessageBoxes.Texts(),
              std::vector<std::string>{"Serial Numbers Empty \r\n Port:3 "});
    EXPECT_EQ(PortSetting(3), "000000000077");
    // The accepted save writes the emptied field over OLD4.
    EXPECT_EQ(PortSetting(4), "");
}

TEST_F(BarcodeTest, TitleFieldLimitAndCaptions) {
    InstallEnglishCaptions();
    CSNBarCodeDlg dialog;
    int limit = 0;
    QString save, heading;
    bool okHidden = false;
    WhenModal<CSNBarCodeDlg>([&](CSNBarCodeDlg& shown) {
        limit = Port(shown, 17)->maxLength();
        save = FindControl<QPushButton>(&shown, CSNBarCodeDlg::IDC_BTN_SAVE)->text();
        heading = FindControl<QLabel>(&shown, CSNBarCodeDlg::IDC_STATIC_SN9_16)->text();
        // Read while the dialog is open, because in a closed dialog every child counts as not
        // visible.
        okHidden = !FindControl(&shown, IDOK)->isVisible();
        shown.reject();
    });
    dialog.exec();
    EXPECT_EQ(dialog.windowTitle(), "SN Setting(Bar Code)");
    EXPECT_EQ(limit, 20);
    EXPECT_EQ(save, "Save");
    EXPECT_EQ(heading, "Slot 9 - 16");
    EXPECT_TRUE(okHidden);
}

}  // namespace
