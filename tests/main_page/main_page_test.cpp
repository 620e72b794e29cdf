/*
 * Drives the main page as a live widget over a station folder on disk and checks what it shows,
 * stores and refuses. A test writes param.ini and the station settings first; OpenPage then builds
 * and activates the page, which reads them. Later steps move a control and call its handler, or
 * click it, and compare the controls, the files and the recorded message boxes. Much of it guards
 * one rule: param.ini gives way just to a readable product configuration, and a failed replacement
 * is reported and leaves it as it was. The last test adds a simulated bench and a second thread.
 */
#include "main_page/main_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "main_page/main_page_ids.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/window_ui_recorder.h"
#include "slot_engine/station_globals.h"
#include "support/sim_bench_fixture.h"
#include "support/source_tree_helpers.h"
#include "tester_link/link_globals.h"
#include "ui/control_ids.h"
#include "ui/qt_test_app.h"
#include "ui/station_fixture.h"

namespace {

using namespace main_page_ids;
using oxbend_test::PumpUntil;

// Extends the sample station with the English captions and a param.ini of its own, whose work
// order WO7 appears in the log folder names the tests compare. Message boxes go to a recorder that
// m_Provider is built on, so m_Boxes is declared first.
class MainPageTest : public oxbend_test::SampleStationTest {
protected:
    MainPageTest() : m_Provider(m_Boxes) {
        // Captions are read from this file and a key it lacks gives a blank caption, so it has to
        // be in place before a page opens.
        std::filesystem::copy_file(
            oxbend_test::SourceFolder() / "station/Configuration/System/ENG.ini",
            SystemFolder() / "ENG.ini");
        SetStationSetting("Language", "1");
        // The capacity sizes are out of order and one has blanks around it, which the capacity
        // test relies on.
        WriteFile("param.ini",
                  "[General Info]\r\nWorkingNo=WO7\r\nModelName=OXBEND SSD\r\n"
                  "[Flash Info]\r\nFlh_Type=TLC_16K\r\nFlh_Capacity=65536\r\nFlh_Number=4\r\n"
                  "Flh_ID=2c 84 64 3c a5 3a 04\r\n[Device Info]\r\nControllerType=BR6120\r\n"
                  "ISP_MPBINCode=.\\FW\\MP\\MP_A1.bin\r\n[Options]\r\n"
                  "AutoCapacity_SizeArray=256, 128 ,512\r\n");
    }

    // Reads the stored value and not the control, so a test can see that the page wrote its choice
    // back.
    static std::string Setting(const char* key) {
        return platform::GetProfileString(kMPToolSettingPath, "General Info", key, "<none>", 0);
    }

    // The caller owns the page. The default size is the one worked out in the layout tests, with
    // the right column at 1280 - 145 = 1135.
    std::unique_ptr<CPropertyPage_VLMP> OpenPage(int width = 1280, int height = 700) {
        auto page = std::make_unique<CPropertyPage_VLMP>();
        page->resize(width, height);
        page->show();
        page->OnSetActive();
        return page;
    }

    template <typename Widget = QWidget>
    static Widget* Find(const CPropertyPage_VLMP& page, int id) {
        return FindControl<Widget>(&page, id);
    }

    // Gives the entries in list order, so a comparison covers their order as well.
    static std::vector<std::string> Items(const CPropertyPage_VLMP& page, int id) {
        std::vector<std::string> items;
        const auto* list = Find<QComboBox>(page, id);
        for (int index = 0; index < list->count(); ++index) {
            items.push_back(list->itemText(index).toStdString());
        }
        return items;
    }

    static std::string ParamModelName() {
        return platform::GetProfileString(".\\param.ini", "General Info", "ModelName", "", 0);
    }

    static QRect Rect(int x, int y, int width, int height) { return QRect(x, y, width, height); }

    platform::RecordingMessageBox m_Boxes;
    platform::ScopedMessageBoxProvider m_Provider;
};

TEST_F(MainPageTest, InitialisesWithCaptionsAndLaysOutTwentyFourSlotsOnTheExamplePage) {
    SetStationSetting("SlotNumber", "24");
    const auto page = OpenPage();

    EXPECT_EQ(gParamIniPath.Get(), ".\\param.ini");
    EXPECT_EQ(gActivePage.load(), 1);
    EXPECT_EQ(Find<QPushButton>(*page, kScan)->text(), "Scan");
    EXPECT_EQ(Find<QGroupBox>(*page, kSetupGroup)->title(), "MP Setup Info");
    EXPECT_EQ(Find<QPushButton>(*page, kCopyButton)->text(), "Clear");
    EXPECT_EQ(page->Tile(0).objectName(), "1215");
    // An eighth of the width is 160 and a fifth of the height 140, so the group starts at 160 + 5
    // and is 3 x 160 wide.
    EXPECT_EQ(Find(*page, kSetupGroup)->geometry(), Rect(165, 0, 480, 140));
    EXPECT_EQ(Find(*page, kGridGroup)->geometry(), Rect(0, 175, 1130, 525));
    // The grid starts at 175, its first row 10 lower at 185 and the tile 43 below that, at 228.
    EXPECT_EQ(Find(*page, kFirstSlotTile)->geometry(), Rect(0, 228, 136, 120));
    // Button 17 is in column 17 % 8 = 1 and row 17 / 8 = 2, hence x 141 and y 185 + 2 x 173 = 531.
    EXPECT_EQ(Find(*page, kFirstSlotButton + 17)->geometry(), Rect(141, 531, 136, 30));
    EXPECT_EQ(Find(*page, kRightGroup)->x(), 1135);
    EXPECT_TRUE(Find(*page, kFirstSlotTile + 23)->isVisibleTo(page.get()));
    // A tile past the slot count exists and is hidden, so it can still be looked up by its id.
    EXPECT_FALSE(Find(*page, kFirstSlotTile + 24)->isVisibleTo(page.get()));
    EXPECT_TRUE(Find(*page, kMappingByDriveNo)->isVisibleTo(page.get()));
    EXPECT_FALSE(Find(*page, kAutoScan)->isVisibleTo(page.get()));
    EXPECT_EQ(page->SlotCount(), 24);
    EXPECT_TRUE(page->IsTimerRunning(6));
    EXPECT_TRUE(Find<QCheckBox>(*page, kDontCareCeNumber)->isChecked());

    // A larger window lays the page out again.
    page->resize(1600, 900);
    // Pending events are run so that the new layout is in place before it is read.
    QApplication::processEvents();
    // The column moves to 1600 - 145 = 1455; the grid starts at 900 / 5 + 35 = 215 and is 900 -
    // 215 = 685 high.
    EXPECT_EQ(Find(*page, kRightGroup)->x(), 1455);
    EXPECT_EQ(Find(*page, kGridGroup)->geometry(), Rect(0, 215, 1450, 685));
}

TEST_F(MainPageTest, AnUnknownSlotNumberBecomesTwentyFourAndIsWrittenBack) {
    SetStationSetting("SlotNumber", "12");
    const auto page = OpenPage();
    // 12 becomes 24, not the 16 that rounding up to whole rows would give, and both the list and
    // the stored setting are brought into line with it.
    EXPECT_EQ(page->SlotCount(), 24);
    EXPECT_EQ(Find<QComboBox>(*page, kSlotCountList)->currentText(), "24");
    EXPECT_EQ(Setting("SlotNumber"), "24");

    // The test moves the selection and then calls the handler itself. Entry 1 is 16, so tile 16,
    // the seventeenth, must disappear.
    Find<QComboBox>(*page, kSlotCountList)->setCurrentIndex(1);
    page->OnSelchangeSlotCount();
    EXPECT_EQ(Setting("SlotNumber"), "16");
    EXPECT_FALSE(Find(*page, kFirstSlotTile + 16)->isVisibleTo(page.get()));
}

TEST_F(MainPageTest, TheWatermarkIsRedAndSizedByItsLength) {
    const struct {
        const char* text;
        int pixels;  // four fifths of the Windows cell height
    } cases[] = {{"QA", 64}, {"Test", 48}, {"Custom", 32}};
    for (const auto& entry : cases) {
        // The text is read when a page loads, so each case opens a page of its own.
        SetStationSetting("Watermark", entry.text);
        const auto page = OpenPage();
        const auto* label = Find<QLabel>(*page, kCustomModeLabel);
        EXPECT_EQ(label->text(), entry.text);
        // Two letters get a cell height of 80, and four fifths of it are 64; four letters get 60
        // and so 48, six get 40 and so 32.
        EXPECT_EQ(label->font().pixelSize(), entry.pixels) << entry.text;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    }
}

TEST_F(MainPageTest, ALanguageFileWithoutTheKeyBlanksThatCaption) {
    // Replaces the copied caption file by one with a single key: Start gets its text, and Scan,
    // whose key is gone, goes blank.
    WriteFile("Configuration/System/ENG.ini", "[Main Function]\r\nIDC_BTN_Start_VL=Go\r\n");
    const auto page = OpenPage();
    EXPECT_EQ(Find<QPushButton>(*page, kScan)->text(), "");
    EXPECT_EQ(Find<QPushButton>(*page, kStart)->text(), "Go");
    EXPECT_EQ(page->LoadCaption(0), "");
}

TEST_F(MainPageTest, StationNamesCapacitiesAndTheMaskComeFromTheSettings) {
    SetStationSetting("StationName03", "RDT Result");
    // Without a name the fourth station is listed by its two-digit number, and it can still be the
    // selected one, index 3 below.
    RemoveStationSetting("StationName04");
    SetStationSetting("Capacity", "12");
    const auto page = OpenPage();
    const auto stations = Items(*page, kStationList);
    // Entries 2 and 3 are read next, so a list of another length ends the test here.
    ASSERT_EQ(stations.size(), 8u);
    EXPECT_EQ(stations[2], "RDT Result");
    EXPECT_EQ(stations[3], "04");
    EXPECT_EQ(Find<QComboBox>(*page, kStationList)->currentIndex(), 3);
    // The sizes 256, 128 and 512 come out largest first and without blanks, behind the default
    // entry.
    EXPECT_EQ(Items(*page, kCapacityList),
              (std::vector<std::string>{"default", "512", "256", "128"}));
    // The stored 12 is no entry. The list settles on 128, the entry that begins with it, and the
    // setting is rewritten to match.
    EXPECT_EQ(Find<QComboBox>(*page, kCapacityList)->currentText(), "128");
    EXPECT_EQ(Setting("Capacity"), "128");
    // Fourteen digits, two for each of the seven bytes of a flash ID.
    EXPECT_EQ(Find<QLineEdit>(*page, kFlashIdMask)->text(), "FF0F7F000F3200");
    EXPECT_EQ(Find<QLabel>(*page, kDeviceSizeInfo)->text(), "Device Size :64 GB");
    // Just the file name of ISP_MPBINCode is shown, without its folders.
    EXPECT_EQ(Find<QLabel>(*page, kFirmwareInfo)->text(), "Firmware : MP_A1.bin");
    EXPECT_EQ(Find<QLineEdit>(*page, kModelNameBox)->text(), "OXBEND SSD");
}

TEST_F(MainPageTest, TheConfiguredVendorFileIsSelectedAgainAndCopiedOverParamIni) {
    const std::string name = "INI_files\\ini_Micron(2C)\\M_2C 84 64 3C A5 3A 04.ini";
    WriteFile("INI_files/ini_Micron(2C)/M_2C 84 64 3C A5 3A 04.ini",
              "[General Info]\r\nModelName=M\r\n");
    // With a second file in the list, the selection has to follow the setting and cannot be right
    // merely because there is one entry.
    WriteFile("Base.ini", "[General Info]\r\nModelName=B\r\n");
    // The setting holds the full path with its drive, while the list shows the path below the
    // station folder.
    SetStationSetting("IniFilePath", ("C:\\" + name).c_str());
    const auto page = OpenPage();
    EXPECT_EQ(Find<QComboBox>(*page, kParamIniList)->currentText().toStdString(), name);
    EXPECT_EQ(ParamModelName(), "M");
}

TEST_F(MainPageTest, AProbedFlashIdSelectsAndLoadsTheLastMatchingConfiguration) {
    WriteFile("Base.ini", "[General Info]\r\nModelName=B\r\n");
    const std::string folder = "INI_files/ini_Micron(2C)/";
    // Matches under the mask FF0F7F000F3200: the sixth byte is 32 against the probed 3A, but 3A &
    // 32 is 32 as well.
    WriteFile(folder + "A_2C 84 64 3C A5 32 04.ini",
              "[Flash Info]\r\nFlh_Capacity=65536\r\nFlh_Number=4\r\n[Options]\r\n"
              "AutoCapacity_SizeArray=64, 128 , 256\r\n");
    // Does not match: the fifth byte is A1 against the probed A5, and the mask byte 0F leaves 1
    // and 5.
    WriteFile(folder + "B_2C 84 64 3C A1 3A 04.ini", "[General Info]\r\nModelName=B\r\n");
    const auto page = OpenPage();
    page->SetProbedFlash("2C 84 64 3C A5 3A 04", 4, true);
    // Listing also loads: the last match is selected, copied over param.ini and stored as
    // IniFilePath, with no call of the selection handler.
    page->ListParamIniByFlashId();

    // Base.ini carries no flash ID in its name and is listed all the same, ahead of the match,
    // which is why the match has index 1.
    EXPECT_EQ(Items(*page, kParamIniList),
              (std::vector<std::string>{"Base.ini",
                                        "INI_files\\ini_Micron(2C)\\A_2C 84 64 3C A5 32 04.ini"}));
    EXPECT_EQ(Find<QComboBox>(*page, kParamIniList)->currentIndex(), 1);
    EXPECT_EQ(
        platform::GetProfileString(".\\param.ini", "Options", "AutoCapacity_SizeArray", "", 0),
        "64, 128 , 256");
    EXPECT_EQ(Setting("IniFilePath"), "C:\\INI_files\\ini_Micron(2C)\\A_2C 84 64 3C A5 32 04.ini");
    // The capacity list is filled again from the param.ini just copied, no longer from the one the
    // fixture wrote.
    EXPECT_EQ(Items(*page, kCapacityList), (std::vector<std::string>{"default", "64"}));

    // A mask of 13 digits is refused and the list stays.
    Find<QLineEdit>(*page, kFlashIdMask)->setText("FF0F7F000F320");
    page->ListParamIniByFlashId();
    EXPECT_EQ(m_Boxes.Texts().back(), "Input Flash ID Mask are not 14 bits!");
    EXPECT_EQ(Items(*page, kParamIniList).size(), 2u);
}

TEST_F(MainPageTest, AFailedCopyKeepsTheActiveParamIniAndSaysSo) {
    WriteFile("Base.ini", "[General Info]\r\nModelName=B\r\n");
    WriteFile("Gone.ini", "[General Info]\r\nModelName=G\r\n");
    const auto page = OpenPage();
    const std::string before = ReadFile("param.ini");
    // Deleted after the page has listed it, so the entry can still be chosen and the copy is what
    // fails.
    std::filesystem::remove(Root() / "Gone.ini");
    auto* list = Find<QComboBox>(*page, kParamIniList);
    list->setCurrentIndex(list->findText("Gone.ini"));
    page->OnSelchangeParamIni();
    // Compared as a whole, so a param.ini cut short or half overwritten would be noticed too.
    EXPECT_EQ(ReadFile("param.ini"), before);
    ASSERT_FALSE(m_Boxes.Texts().empty());
    EXPECT_EQ(m_Boxes.Texts().back(), "Cannot copy " + (Root() / "Gone.ini").string() +
                                          " over param.ini; the previous param.ini is kept.");

    // The failure leaves the list usable: the next choice is copied as usual.
    list->setCurrentIndex(list->findText("Base.ini"));
    page->OnSelchangeParamIni();
    EXPECT_EQ(ParamModelName(), "B");
}

// The sample station as shipped: its stored configuration is the current entry and the tester
// boards' settings beside it are not offered. A Scan whose drives have no stored configuration
// (another flash, no INI_files folder, no flash ID read) says so and keeps param.ini; a file of
// other settings chosen by hand never replaces it.
TEST_F(MainPageTest, OnlyAProductConfigurationMadeForTheDrivesReplacesParamIni) {
    // Puts the shipped station in place of the fixture's settings, so the active flash ID is now
    // the 98 3c one checked below and no longer 2c 84.
    oxbend_test::CopySampleStation(Root());
    const std::string stored = "INI_files\\ini_Toshiba(98)\\OXBEND_A100_98 3C 98 B3 76 72 08.ini";
    const auto page = OpenPage();
    auto* list = Find<QComboBox>(*page, kParamIniList);
    EXPECT_EQ(Items(*page, kParamIniList), std::vector<std::string>{stored});
    EXPECT_EQ(list->currentText().toStdString(), stored);
    EXPECT_EQ(platform::GetProfileString(".\\param.ini", "Flash Info", "Flh_ID", "", 0),
              "98 3c 98 b3 76 72 08");
    // The bytes that each refusal below must leave untouched.
    const std::string active = ReadFile("param.ini");

    struct Case {
        const char* name;
        const char* probedId;
        bool withoutStoredFolder;
    };
    // The case that removes INI_files has to be last, because nothing puts the folder back. Its ID
    // is that of the stored configuration, so the listing finds no match just because the folder
    // is gone.
    const Case cases[] = {
        {"another flash", "2C 84 64 3C A5 3A 04", false},
        {"no flash ID read", "", false},
        {"no INI_files folder", "98 3C 98 B3 76 72 08", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withoutStoredFolder) {
            std::filesystem::remove_all(Root() / "INI_files");
        }
        const std::size_t boxes = m_Boxes.Texts().size();
        page->SetProbedFlash(c.probedId, 4, true);
        page->ListParamIniByFlashId();
        EXPECT_EQ(ReadFile("param.ini"), active);
        // Each listing says its refusal once: the count grows by exactly one.
        ASSERT_EQ(m_Boxes.Texts().size(), boxes + 1);
        EXPECT_NE(m_Boxes.Texts().back().find("param.ini is kept"), std::string::npos)
            << m_Boxes.Texts().back();
        EXPECT_NE(m_Boxes.Texts().back().find((Root() / "INI_files").string()), std::string::npos)
            << "the folder is named where the operator can open it";
    }

    WriteFile("Notes.ini", "[Options]\r\nAssign_Tester=\r\n");
    // With no probed flash, the listing offers Notes.ini too. Being listed does not make a file
    // acceptable: its content is checked when it is chosen.
    page->SetProbedFlash("", 0, false);
    page->ListParamIniByFlashId();
    list->setCurrentIndex(list->findText("Notes.ini"));
    // findText gives -1 for an absent entry, and the handler would then run with nothing selected.
    ASSERT_GE(list->currentIndex(), 0);
    page->OnSelchangeParamIni();
    EXPECT_EQ(ReadFile("param.ini"), active);
    EXPECT_EQ(m_Boxes.Texts().back(), (Root() / "Notes.ini").string() +
                                          " is no product configuration; the previous param.ini "
                                          "is kept.");
}

// Bytes no settings file holds, as a disk fault or a wrong copy leaves them.
std::string Garbage(std::size_t size) {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 bytes(57);
    std::string text(size, '\0');
    for (char& c : text) {
        // Keeps the low eight bits of each number. Zero bytes may occur, which the string carries
        // because it knows its length.
        c = static_cast<char>(bytes());
    }
    return text;
}

// Every start checks what it copies: only a product configuration replaces param.ini; a missing
// or spoiled stored configuration, and a spoiled param.ini or MPToolSetting.ini that nothing
// restores, are said in one box naming each file where the operator can open it; and no station
// log tree is made for the empty work order of a spoiled param.ini.
TEST_F(MainPageTest, EveryStartChecksTheStoredConfigurationItCopiesAndSaysWhatIsSpoiled) {
    // Three files are set up anew for each case: the stored configuration, param.ini and the
    // station settings. Opening a page is then the whole action; the checks look at the first box,
    // at what became of param.ini and at the log tree.
    const std::string storedName = "INI_files/ini_Toshiba(98)/OXBEND_A100_98 3C 98 B3 76 72 08.ini";
    const std::string stored = (Root() / storedName).string();
    const std::string param = (Root() / "param.ini").string();
    const std::string settings = (SystemFolder() / "MPToolSetting.ini").string();
    // Both good texts are taken before the first case, because the cases overwrite the files.
    const std::string good = ReadFile("param.ini");
    const std::string goodSettings = ReadFile(SystemFolder() / "MPToolSetting.ini");
    // The model name STORED shows afterwards that this file replaced param.ini; OXBEND SSD shows
    // that the fixture's own one stayed.
    const std::string product = "[General Info]\r\nWorkingNo=WO9\r\nModelName=STORED\r\n";
    const std::string spoiled = Garbage(4096);
    enum Content { kGood, kSpoiled, kMissing };
    struct Case {
        const char* name;
        Content storedFile;
        Content paramIni;
        Content settingsFile;
        std::vector<std::string> said;  // the box's lines; none: no box
        // param.ini's model afterwards; "": the spoiled bytes as they were; nullptr: missing
        const char* modelName;
    };
    // A good stored configuration replaces even a spoiled param.ini without a box. Once the
    // station settings are spoiled, its path is unknown, so a good stored file no longer helps and
    // param.ini stays as it is.
    const Case cases[] = {
        {"stored good", kGood, kSpoiled, kGood, {}, "STORED"},
        {"stored spoiled",
         kSpoiled,
         kGood,
         kGood,
         {"The stored product configuration " + stored + " is no product configuration.",
          "The previous param.ini is kept."},
         "OXBEND SSD"},
        {"stored missing",
         kMissing,
         kGood,
         kGood,
         {"The stored product configuration " + stored + " is missing.",
          "The previous param.ini is kept."},
         "OXBEND SSD"},
        {"stored and param.ini spoiled",
         kSpoiled,
         kSpoiled,
         kGood,
         {"The stored product configuration " + stored + " is no product configuration.",
          param + " is no product configuration and no stored product configuration replaces "
                  "it: choose one in the INI list or make one on Set Param before Start."},
         ""},
        {"stored and param.ini missing",
         kMissing,
         kMissing,
         kGood,
         {"The stored product configuration " + stored + " is missing.",
          param + " is missing and no stored product configuration replaces it: choose one in "
                  "the INI list or make one on Set Param before Start."},
         nullptr},
        {"station settings spoiled",
         kGood,
         kGood,
         kSpoiled,
         {settings + " holds no station settings ([General Info]): the station runs on its "
                     "defaults and knows no stored product configuration. Put the station's "
                     "settings file back."},
         "OXBEND SSD"},
        {"station settings spoiled, param.ini too",
         kGood,
         kSpoiled,
         kSpoiled,
         {settings + " holds no station settings ([General Info]): the station runs on its "
                     "defaults and knows no stored product configuration. Put the station's "
                     "settings file back.",
          param + " is no product configuration and no stored product configuration replaces "
                  "it: choose one in the INI list or make one on Set Param before Start."},
         ""},
    };
    const auto put = [this](const std::string& file, Content content, const std::string& whole,
                            const std::string& bad) {
        // Removing first is all that kMissing needs; remove() just returns false when there is no
        // such file.
        std::filesystem::remove(Root() / file);
        if (content != kMissing) {
            WriteFile(file, content == kGood ? whole : bad);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WO7 is the work order of the fixture's param.ini and WO9 that of the stored
        // configuration; the trees that earlier cases made under them are cleared away.
        for (const char* workOrder : {"WO7_", "WO9_"}) {
            std::filesystem::remove_all(Root() / (workOrder + platform::ComputerName()));
        }
        put(storedName, c.storedFile, product, spoiled);
        put("param.ini", c.paramIni, good, spoiled);
        put("Configuration/System/MPToolSetting.ini", c.settingsFile, goodSettings, spoiled);
        // Read after put(), so it holds what this case placed there; a missing file has nothing to
        // read.
        const std::string paramBefore = c.paramIni == kMissing ? "" : ReadFile("param.ini");
        const std::size_t boxes = m_Boxes.Texts().size();

        const auto page = OpenPage();
        std::string said;
        for (const std::string& line : c.said) {
            // A line break goes between two lines, with none before the first or after the last.
            said += (said.empty() ? "" : "\r\n") + line;
        }
        if (c.said.empty()) {
            EXPECT_EQ(m_Boxes.Texts().size(), boxes);
        } else {
            // Guards the index below. Further boxes may follow; the first one of this opening is
            // compared.
            ASSERT_GT(m_Boxes.Texts().size(), boxes);
            EXPECT_EQ(m_Boxes.Texts()[boxes], said);
        }
        if (c.modelName == nullptr) {
            // A missing param.ini must stay missing: a single key written while the page loads
            // would create the file.
            EXPECT_FALSE(std::filesystem::exists(Root() / "param.ini")) << "a param.ini was made";
        } else if (std::string(c.modelName).empty()) {
            EXPECT_EQ(ReadFile("param.ini"), paramBefore) << "the spoiled param.ini was written";
        } else {
            EXPECT_EQ(ParamModelName(), c.modelName);
        }
        if (c.modelName == nullptr || std::string(c.modelName).empty()) {
            // The tree's name is the work order, an underscore and the computer name, so an empty
            // work order would leave a name that begins with the underscore.
            EXPECT_FALSE(std::filesystem::exists(Root() / ("_" + platform::ComputerName())))
                << "a log tree for the empty work order";
            // The path is shared by the whole process and earlier cases have set it, so opening
            // this page has to clear it.
            EXPECT_EQ(gResultsListPath.Get(), "");
        }
    }
}

// A product configuration without a work order names no station log tree: none is made, and
// Start refuses and says why rather than running drives whose records would go nowhere.
TEST_F(MainPageTest, StartRefusesAConfigurationWithoutAWorkOrderAndMakesNoLogTree) {
    // With a stored configuration named, opening the page would copy it, work order included, over
    // the param.ini written here.
    RemoveStationSetting("IniFilePath");
    WriteFile("param.ini",
              "[General Info]\r\nWorkingNo=\r\nModelName=OXBEND SSD\r\n[Device Info]\r\n"
              "ControllerType=BR6120\r\n");
    const auto page = OpenPage();
    // Opening the page says nothing about the empty work order; the refusal comes with Start.
    EXPECT_TRUE(m_Boxes.Texts().empty()) << m_Boxes.Texts().front();
    page->OnStart();
    ASSERT_FALSE(m_Boxes.Texts().empty());
    EXPECT_EQ(m_Boxes.Texts().back(),
              "param.ini names no work order ([General Info] WorkingNo): the station logs and the "
              "results list are named by it. Enter one on Set Param. No slot was run.");
    EXPECT_FALSE(std::filesystem::exists(Root() / ("_" + platform::ComputerName())));
}

TEST_F(MainPageTest, TheLockDisablesTheListAndIsStored) {
    SetStationSetting("LockIniFile", "1");
    const auto page = OpenPage();
    EXPECT_FALSE(Find(*page, kParamIniList)->isEnabled());
    // click() toggles the box and runs its handler, which frees the list and stores 0 in place of
    // the 1 set above.
    Find<QCheckBox>(*page, kLockIni)->click();
    EXPECT_TRUE(Find(*page, kParamIniList)->isEnabled());
    EXPECT_EQ(Setting("LockIniFile"), "0");
}

TEST_F(MainPageTest, CountersShowTheStationsTotalLogAndResetToZero) {
    const auto page = OpenPage();
    const std::string root = ".\\WO7_" + platform::ComputerName() + "\\MP";
    // The folder is made of work order, computer name and station, and the results list in it
    // repeats the work order and the station in its name.
    EXPECT_EQ(page->LogRoot(), root);
    EXPECT_EQ(gResultsListPath.Get(), root + "\\WO_WO7_MP.txt");
    EXPECT_EQ(page->SerialNumberFilePath(), "C:\\SATA_Setting.ini");
    platform::WriteProfileString(page->TotalLogPath(), "Total Results", "Total", "9");
    platform::WriteProfileString(page->TotalLogPath(), "Total Results", "Bad", "2");
    // The log was changed while the page was open; activating the page again reads the new counts.
    page->OnSetActive();
    EXPECT_EQ(Find<QLineEdit>(*page, kTotalCount)->text(), "9");
    EXPECT_EQ(Find<QLineEdit>(*page, kFailCount)->text(), "2");

    Find<QPushButton>(*page, kResetCounters)->click();
    // The reset has to reach the file as well as the box, or the old 9 would return at the next
    // activation.
    EXPECT_EQ(Find<QLineEdit>(*page, kTotalCount)->text(), "0");
    EXPECT_EQ(platform::GetProfileString(page->TotalLogPath(), "Total Results", "Total", "", 0),
              "0");
}

TEST_F(MainPageTest, ChoosingAStationWritesItAndSelectsItsFolder) {
    const auto page = OpenPage();
    auto* stations = Find<QComboBox>(*page, kStationList);
    // Entry 6 is the QC station. The stored setting, the label, the log folder and the counters
    // all have to follow the choice, and the QC folder has no counts yet.
    stations->setCurrentIndex(6);
    page->OnSelchangeStation();
    EXPECT_EQ(Setting("TestStation"), "QC");
    EXPECT_EQ(Find<CColorEdit>(*page, kStationLabel)->GetText(), "QC Mode");
    EXPECT_EQ(page->StationNumber(), 6);
    EXPECT_EQ(page->LogRoot(), ".\\WO7_" + platform::ComputerName() + "\\QC");
    EXPECT_EQ(Find<QLineEdit>(*page, kTotalCount)->text(), "0");
}

TEST_F(MainPageTest, AResultsListThatCannotBeCreatedIsReportedAndTheStationKeepsItsOwnList) {
    RemoveStationSetting("IniFilePath");  // the station's param.ini is its only configuration
    const std::string root = "WO7_" + platform::ComputerName();
    // A folder that already bears the list's name keeps the file from being created, so the page
    // meets a real failure.
    std::filesystem::create_directories(Root() / root / "RDTtest" / "WO_WO7_RDTtest.txt");
    const auto page = OpenPage();
    ASSERT_FALSE(m_Boxes.Texts().empty());
    EXPECT_NE(m_Boxes.Texts().front().find("WO_WO7_RDTtest.txt"), std::string::npos);
    // The path is that of the active station, MP, although its folder has not been made; the box
    // names the RDTtest list that failed.
    EXPECT_EQ(gResultsListPath.Get(), ".\\" + root + "\\MP\\WO_WO7_MP.txt");
    EXPECT_FALSE(std::filesystem::exists(Root() / root / "MP"));
}

TEST_F(MainPageTest, AnArrivalIdentifiesItsDriveAndTimerThreeShowsTheText) {
    SetStationSetting("SlotNumber", "24");
    const auto bench = sim::Bench::Create(sim_test::OneSlotBench(sim::BenchMode::Bridge));
    // The bench and this scope are made before the page and so outlive it, since locals are
    // destroyed in reverse order.
    const sim_test::StationModeScope mode(*bench);
    const auto page = OpenPage();
    // The arrival thread below works through this interface alone, so the test first checks that
    // it leads to the page's own tile and progress bar.
    MainPageLink& link = *page;
    EXPECT_EQ(&link.SlotTileAt(4), static_cast<platform::SlotTile*>(&page->Tile(4)));
    EXPECT_EQ(dynamic_cast<QWidget&>(link.SlotProgressAt(4)).objectName(), "1732");
    link.TesterFinder().devicenum[5] = 1;
    // A code left over from before; it must be gone once the new text is shown.
    page->Tile(4).GetErrorCodeText().Set("I_x24");

    // As the arrival thread does: the drive number into the record, then the identify.
    std::thread arrival([&link] {
        // The number goes in first, so that the identify started next finds it in the slot's
        // record.
        link.SetIdentifyDriveNumber(4, 1);
        link.StartSlotIdentify(4);
    });
    arrival.join();
    // The thread has ended, but its request takes effect on the page as this thread's events are
    // run, so the start of timer 3 is waited for and not checked at once.
    ASSERT_TRUE(PumpUntil([&] { return page->IsTimerRunning(3); }));
    // The tile has this colour while the identify is under way, before its text arrives.
    EXPECT_EQ(page->Tile(4).PaintBackColor(), platform::Rgb(0, 100, 255));

    // Timer 3 stops once the text has been put on the tile, so its end is the sign that the texts
    // can be compared.
    ASSERT_TRUE(PumpUntil([&] { return !page->IsTimerRunning(3); }, 10000));
    EXPECT_EQ(page->Tile(4).GetText(), "16384 MB*VL00 BOOT *OXB0000000*001*");
    EXPECT_EQ(page->Tile(4).GetErrorCodeText().Get(), "");
    // The flag is back at 0 because the text has been taken; the drive number stays in the record.
    EXPECT_EQ(page->IdentifyRecord(4).textReady, 0);
    EXPECT_EQ(page->IdentifyRecord(4).driveNumber, 1);
}

}  // namespace
