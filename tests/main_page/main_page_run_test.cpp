// The main page's Start checks, a run with no drive, the run clock, the slot's result dialog and
// the serial-number settings; the runs over drives are in production_run_test.cpp.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <string>

#include "dialogs/sn_setting_dlg.h"
#include "dialogs/test_message_dlg.h"
#include "main_page/main_page.h"
#include "main_page/main_page_ids.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "platform/window_ui_recorder.h"
#include "platform/write_fault.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/station_utils.h"
#include "tester_link/link_globals.h"
#include "ui/control_ids.h"
#include "ui/qt_test_app.h"
#include "ui/station_fixture.h"

namespace {

using namespace main_page_ids;

// Runs a real page over a station folder made for the test. Message boxes are recorded, so their
// texts can be compared and no test waits for an answer, and the clock is virtual. The drive
// numbers in gDeviceNum outlive a test, so the fixture has to clear them.
class MainPageRunTest : public oxbend_test::SampleStationTest {
protected:
    MainPageRunTest() : m_Provider(m_Boxes) {
        WriteParam();
        // The param.ini written here is the station's one configuration: no stored one to copy.
        RemoveStationSetting("IniFilePath");
        WriteFile("PC_MAC_Address.txt", "[PC Info]\r\nMAC_Address=0011AABBCC\r\n");
        SetStationSetting("VL_U2A", "0");
        // Start clears the temporary folder under the program's folder, which other test
        // programs share: without a drive for it, the folder lies in this station instead.
        platform::SetDriveFolder('Z', {});
    }

    ~MainPageRunTest() override {
        // gDeviceNum is shared by the whole process: a number left here would look like a
        // connected drive to the next test.
        for (auto& drive : gDeviceNum) {
            drive = 0;
        }
    }

    // The refusal test calls this again before each case, since a case may have deleted or changed
    // param.ini. BR6120 is a controller that Start accepts.
    void WriteParam() const {
        WriteFile("param.ini",
                  "[General Info]\r\nWorkingNo=WO9\r\nModelName=OXBEND SSD\r\n"
                  "[Device Info]\r\nControllerType=BR6120\r\n");
    }

    std::unique_ptr<CPropertyPage_VLMP> OpenPage() {
        auto page = std::make_unique<CPropertyPage_VLMP>();
        page->resize(1280, 700);
        page->show();
        // The activation is called by hand after show(). It reads the settings and the logs, so
        // what a test wants loaded has to be on disk before OpenPage, and what Start should find
        // by itself is written afterwards.
        page->OnSetActive();
        return page;
    }

    // The default differs from an empty text, so an absent key can be told from one stored empty.
    static std::string Param(const char* section, const char* key) {
        return platform::GetProfileString(".\\param.ini", section, key, "<missing>", 0);
    }
    // Work order, computer name and station make up the folder: WO9 comes from WriteParam and MP
    // is the test station.
    std::string Total(const char* key) const {
        return platform::GetProfileString(
            ".\\WO9_" + platform::ComputerName() + "\\MP\\Total_Init.log", "Total Results", key,
            "<missing>", 0);
    }
    // Tries a line edit first and otherwise takes the id for a button, so one call serves both
    // kinds of control.
    static QString Text(const CPropertyPage_VLMP& page, int id) {
        if (auto* edit = FindControl<QLineEdit>(&page, id)) {
            return edit->text();
        }
        return FindControl<QAbstractButton>(&page, id)->text();
    }

    // Builds the box expected when Start cannot write its logs; reason is the system's text with
    // its error number, 112 for a full disk and 5 for a denied write.
    static std::string LogsUnwritable(const char* reason) {
        return platform::Format(
            "The station logs cannot be written:\r\n"
            ".\\WO9_%s\\MP\\WO_WO9_MP.txt\r\n%s No slot was run.",
            platform::ComputerName().c_str(), reason);
    }

    // Lets SleepMs move the clock without waiting, which the 61-hour run below needs.
    platform::VirtualTimeScope m_Time;
    platform::RecordingMessageBox m_Boxes;
    // Declared after m_Boxes because it is built on it: members are made in this order and
    // destroyed in reverse, so the recorder outlives its provider.
    platform::ScopedMessageBoxProvider m_Provider;
};

// Each case changes one condition between opening the page and Start, then expects exactly one
// box, no run and totals still at 0.
TEST_F(MainPageRunTest, StartRefusesWhatTheRunCannotUse) {
    const struct {
        const char* name;
        std::function<void()> prepare;
        std::string box;
    } cases[] = {
        {"no param.ini", [] { std::filesystem::remove("param.ini"); },
         "Don't found param.ini file !!!"},
        {"another controller",
         [] {
             // The blanks around the name are not in the expected box: the value is shown trimmed.
             platform::WriteProfileString(".\\param.ini", "Device Info", "ControllerType",
                                          " VL7040 ");
         },
         "[Device Info]\r\nControllerType=VL7040\r\non param.ini file NOT correctly !!!"},
        {"bar codes missing",
         [] {
             // Three ports have drives but just port 5 has a number (Port_No5), so the box names 3
             // and 12. The settings stay on for the later cases, but these have no drives, so no
             // port lacks a number.
             platform::WriteProfileString(kMPToolSettingPath, "General Info", "UseLocalSN", "1");
             platform::WriteProfileString(kMPToolSettingPath, "Options", "UseBarCode", "1");
             platform::WriteProfileString(kMPToolSettingPath, "General Info", "Port_No5", "SN5");
             gDeviceNum[3] = 7;
             gDeviceNum[5] = 8;
             gDeviceNum[12] = 9;
         },
         "Serial Numbers Empty \r\n Port:3 12 "},
        // The station's logs cannot take the run's records: nothing runs, and the page says why.
        {"a full disk", [] { platform::ArmWriteFault(platform::WriteFault::DiskFull, 0); },
         LogsUnwritable("There is not enough space on the disk. (OS error 112)")},
        {"a read-only folder", [] { platform::ArmWriteFault(platform::WriteFault::ReadOnly, 0); },
         LogsUnwritable("Access is denied. (OS error 5)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteParam();
        // The page is opened before prepare(), so that Start is what meets the changed condition.
        // A page opened afterwards would meet it while loading.
        const auto page = OpenPage();
        c.prepare();
        // The recorder keeps the boxes of all cases, so the ones of this Start are those past this
        // count.
        const std::size_t before = m_Boxes.Texts().size();
        page->OnStart();
        // The fault ends with the Start under test and cannot reach the next case's page; cases
        // that arm none pass through here too.
        platform::DisarmWriteFault();
        const std::vector<std::string> texts = m_Boxes.Texts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(before), texts.end()),
                  std::vector<std::string>{c.box});
        // A refusal has to leave the station free for another Start, and timer 2, which drives the
        // run clock, must not be running.
        EXPECT_FALSE(gRunBusy.load());
        EXPECT_FALSE(page->IsTimerRunning(2));
        // The log is there with a count of 0, to which a refusal adds nothing; without the log the
        // text would be <missing>.
        EXPECT_EQ(Total("Total"), "0");
        for (auto& drive : gDeviceNum) {
            drive = 0;
        }
    }
}

TEST_F(MainPageRunTest, AStartWithoutDrivesWritesTheTotalsAndTheClockCountsFromIt) {
    const auto page = OpenPage();
    // Written after the page has loaded, so the number shown at the end must have been read by
    // Start.
    platform::WriteProfileString("C:\\SATA_Setting.ini", "General Info", "SerialNum", "SN0042");

    page->OnStart();

    EXPECT_TRUE(m_Boxes.Texts().empty());
    // With no drive to wait for, the run is over by the time OnStart returns, and the buttons can
    // be used again.
    EXPECT_FALSE(page->IsRunActive());
    EXPECT_FALSE(gRunBusy.load());
    EXPECT_TRUE(FindControl<QPushButton>(page.get(), kStart)->isEnabled());
    EXPECT_TRUE(FindControl<QPushButton>(page.get(), kScan)->isEnabled());
    EXPECT_EQ(Total("Total"), "0");
    // An end time marks a finished run; with TestLoop 0, further down, it stays empty.
    EXPECT_NE(
        platform::GetProfileString(".\\WO9_" + platform::ComputerName() + "\\MP\\_Summary.log",
                                   "Time", "End Time", "", 0),
        "");
    // The serial number the run starts from is kept as the last one and shown.
    EXPECT_EQ(
        platform::GetProfileString("C:\\SATA_Setting.ini", "Global_Setting", "Last SN", "", 0),
        "SN0042");
    EXPECT_EQ(Text(*page, kSerialNumberBox), "SN0042");
    // The run's block-information folder, under the program's folder (here in the station).
    EXPECT_TRUE(std::filesystem::is_directory(
        platform::ToHostPath(GetModuleDirectory() + "\\Configuration\\Temp")));

    // Hours are shown modulo 60.
    platform::SleepMs((61u * 3600u + 61u) * 1000u);
    // The run clock is refreshed by timer 2, called here directly. 61 h and 61 s are 219661 s: the
    // hours give 61 mod 60 = 1, and the 61 s carry into 1 minute and 1 second.
    page->OnTimer(2);
    EXPECT_EQ(Text(*page, kRunClock), "01:01:01");
}

// The run's totals cannot reach the Total_ log: the log keeps its counts whole, the boxes show
// them, and the page says which file kept its earlier counts.
TEST_F(MainPageRunTest, TotalsThatCannotBeWrittenAreSaidAndTheBoxesShowTheFile) {
    const auto page = OpenPage();
    const std::string totalLog = ".\\WO9_" + platform::ComputerName() + "\\MP\\Total_Init.log";
    // Stored after the page has opened, so the boxes can show these counts only if they are read
    // again from the file.
    for (const auto& [key, value] : {std::pair{"Total", "24"}, {"Good", "20"}, {"Bad", "4"}}) {
        ASSERT_TRUE(platform::WriteProfileString(totalLog, "Total Results", key, value));
    }
    {
        // The fault is limited to Total_Init.log. The other logs stay writable, so Start passes
        // its check of the station logs and fails later, when it stores the totals.
        const platform::ScopedWriteFault readOnly(platform::WriteFault::ReadOnly, 0,
                                                  platform::WriteFaultFiles{{"Total_Init.log"}});
        page->OnStart();
    }

    EXPECT_EQ(m_Boxes.Texts(),
              std::vector<std::string>{
                  "The yield totals of this run cannot be written (disk full or read-only?):\r\n" +
                  totalLog + " (OS error 5)\r\nEach such file keeps its earlier counts."});
    EXPECT_EQ(Total("Total"), "24");
    EXPECT_EQ(Total("Good"), "20");
    EXPECT_EQ(Total("Bad"), "4");
    EXPECT_EQ(Text(*page, kTotalCount), "24");
    EXPECT_EQ(Text(*page, kPassCount), "20");
    EXPECT_EQ(Text(*page, kFailCount), "4");
    EXPECT_FALSE(page->IsRunActive());
}

TEST_F(MainPageRunTest, NoLoopRunsWithTestLoopZero) {
    platform::WriteProfileString(".\\param.ini", "RD Debug", "TestLoop", "0");
    const auto page = OpenPage();
    page->OnStart();
    EXPECT_EQ(Total("Total"), "0");
    EXPECT_EQ(
        platform::GetProfileString(".\\WO9_" + platform::ComputerName() + "\\MP\\_Summary.log",
                                   "Time", "End Time", "<none>", 0),
        "");
    EXPECT_TRUE(FindControl<QPushButton>(page.get(), kStart)->isEnabled());
}

TEST_F(MainPageRunTest, ASlotButtonOpensTheSlotsReportWithItsTileTexts) {
    const auto page = OpenPage();
    // Slots are counted from 0 here and from 1 in the report's name, so tile 2 belongs to
    // _3_Report.txt.
    page->Tile(2).SetResultTexts("Error", "0x321", "Bad blocks map is not match!!!");
    std::string reportFile;
    std::string reportFolder;
    std::string code;
    // Set up before the click, because the click does not return while the dialog is open. The
    // handler copies what the checks need and closes the dialog with reject().
    oxbend_test::WhenModal<CTestMessageDlg>([&](CTestMessageDlg& dialog) {
        reportFile = dialog.m_ReportFile;
        reportFolder = dialog.m_ReportFolder;
        code = dialog.m_ErrorCodeText;
        dialog.reject();
    });
    FindControl<QPushButton>(page.get(), kFirstSlotButton + 2)->click();

    const std::string root = ".\\WO9_" + platform::ComputerName() + "\\MP";
    // The page writes the PC's own MAC text when it loads.
    const std::string mac =
        platform::GetProfileString(".\\PC_MAC_Address.txt", "PC Info", "MAC_Address", "", 0);
    // The report is named by the MAC text, or by the first 15 characters of the computer name when
    // there is none.
    const std::string pcId = mac.empty() ? platform::ComputerName().substr(0, 15) : mac;
    EXPECT_EQ(reportFile, root + "\\D_Reports\\" + pcId + "_3_Report.txt");
    const std::string folderTail = "\\WO9_" + platform::ComputerName() + "\\MP\\D_Reports\\";
    // For a shorter path the subtraction below would wrap around and substr would throw.
    ASSERT_GE(reportFolder.size(), folderTail.size());
    // The folder's beginning depends on where the station lies, so its tail alone is compared.
    EXPECT_EQ(reportFolder.substr(reportFolder.size() - folderTail.size()), folderTail);
    EXPECT_EQ(code, "0x321");
}

TEST_F(MainPageRunTest, TheSerialNumberSettingsAreWrittenBackAfterOk) {
    const auto page = OpenPage();
    // Set after the page has opened, so that loading does not look for this file as the stored
    // configuration; it names the second place the new model name must reach.
    SetStationSetting("IniFilePath", "C:\\copy.ini");
    // In the test, drive C stands for the station folder, so this is the C:\SATA_Setting.ini read
    // below.
    WriteFile("SATA_Setting.ini",
              "[General Info]\r\nSerialNum=AB0000000001\r\nSerialNumLength=12\r\n"
              "SerialNumDatePos=3\r\n");
    int length = 0;
    int datePos = 0;
    oxbend_test::WhenModal<CSNSettingDlg>([&](CSNSettingDlg& dialog) {
        length = dialog.m_SerialNumLength;
        datePos = dialog.m_SerialNumDatePos;
        dialog.m_ModelName = "NEW MODEL";
        dialog.accept();
    });
    FindControl<QPushButton>(page.get(), kSnSettingButton)->click();

    EXPECT_EQ(length, 12);
    EXPECT_EQ(datePos, 3);
    const auto sn = [](const char* section, const char* key) {
        return platform::GetProfileString("C:\\SATA_Setting.ini", section, key, "<missing>", 0);
    };
    EXPECT_EQ(sn("General Info", "SerialNum"), "AB0000000001");
    // The file above has no end, mask or date switch; OK fills in twenty nines, twenty # signs and
    // 0.
    EXPECT_EQ(sn("General Info", "SerialNumEnd"), "99999999999999999999");
    EXPECT_EQ(sn("General Info", "SerialNumMask"), "####################");
    EXPECT_EQ(sn("General Info", "SerialNumAddDate"), "0");
    EXPECT_EQ(sn("Global_Setting", "Last SN"), "AB0000000001");
    EXPECT_EQ(Param("General Info", "ModelName"), "NEW MODEL");
    EXPECT_EQ(platform::GetProfileString("C:\\copy.ini", "General Info", "ModelName", "", 0),
              "NEW MODEL");
    EXPECT_EQ(Text(*page, kModelNameBox), "NEW MODEL");
    EXPECT_EQ(Text(*page, kSerialNumberBox), "AB0000000001");
}

// The main page's "Edit" shows the firmware name of the configuration beside the serial-number
// settings; what the operator types there is stored in the configuration and its stored copy.
TEST_F(MainPageRunTest, TheSerialNumberDialogOfTheMainPageEditsTheFirmwareName) {
    ASSERT_TRUE(
        platform::WriteProfileString(".\\param.ini", "Options", "Set Firmware Name", "SBFA0100"));
    const auto page = OpenPage();
    SetStationSetting("IniFilePath", "C:\\copy.ini");
    bool labelShown = false;
    bool editShown = false;
    QString shownName;
    oxbend_test::WhenModal<CSNSettingDlg>([&](CSNSettingDlg& dialog) {
        // The controls are read inside the handler, while the dialog is still open.
        labelShown =
            FindControl<QWidget>(&dialog, CSNSettingDlg::IDC_STATIC_SN_FWNAME)->isVisible();
        auto* edit = FindControl<QLineEdit>(&dialog, CSNSettingDlg::IDC_EDIT_FWNAME);
        editShown = edit->isVisible();
        shownName = edit->text();
        edit->setText(QStringLiteral("SBFB0200"));
        // Pressing the OK button, rather than calling accept(), sends the typed text through the
        // dialog's own handling.
        FindControl<QPushButton>(&dialog, CSNSettingDlg::IDC_BTN_SN_OK)->click();
    });
    FindControl<QPushButton>(page.get(), kSnSettingButton)->click();

    EXPECT_TRUE(labelShown);
    EXPECT_TRUE(editShown);
    EXPECT_EQ(shownName, "SBFA0100");
    // The streamed text is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(m_Boxes.Texts().empty()) << m_Boxes.Texts().front();
    EXPECT_EQ(Param("Options", "Set Firmware Name"), "SBFB0200");
    EXPECT_EQ(platform::GetProfileString("C:\\copy.ini", "Options", "Set Firmware Name", "", 0),
              "SBFB0200");
}

TEST_F(MainPageRunTest, TheSpaceKeyRunsNothingOutsideStationRDTResult) {
    const auto page = OpenPage();
    // The station here is MP, so the key must leave the totals at 0 and the summary without an end
    // time.
    page->OnSpaceAccelerator();
    EXPECT_EQ(Total("Total"), "0");
    EXPECT_EQ(
        platform::GetProfileString(".\\WO9_" + platform::ComputerName() + "\\MP\\_Summary.log",
                                   "Time", "End Time", "<none>", 0),
        "");
}

}  // namespace
