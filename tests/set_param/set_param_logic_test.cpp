// The Set Param page's logic on a table of control states: the station layout, the controller
// and burn-in dependencies, the edit switch, the small handlers and the pickers.
#include "set_param/set_param_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_formats/mp_bin_format.h"
#include "platform/profile.h"
#include "platform/window_ui_recorder.h"
#include "set_param/flash_list.h"
#include "set_param/set_param_ids.h"
#include "ui/station_fixture.h"
#include "tester_link/link_globals.h"

namespace {

using namespace set_param_ids;

// Runs SetParamLogic against a table of control states instead of a window. A test sets the states
// a user would leave, calls the handler itself, and reads the result from the table, from the
// logic's members or from the recorded message boxes.
class SetParamLogicTest : public oxbend_test::SampleStationTest {
protected:
    // The lists are filled before any handler runs, so that the positions the handlers select, and
    // the texts they read back, exist. Only the version lists need real texts; for the others the
    // number of entries is enough.
    SetParamLogicTest() : m_Logic(m_Controls), m_Boxes(m_Recorder) {
        m_Controls.SetListItems(set_param_ids::kStationList,
                                {"01", "02", "03", "04", "05", "06", "07", "08"});
        m_Controls.SetListItems(kControllerList, {"BR6120"});
        m_Controls.SetListItems(kSataSpeedList, {"GEN1", "GEN2", "GEN3"});
        m_Controls.SetListItems(kDeviceTypeList, std::vector<std::string>(11, "type"));
        std::vector<std::string> versions(36, "x");
        for (int i = 0; i < 36; ++i) {
            // Positions 0 to 9 hold the digits and 10 to 35 the letters A to Z: position 12 is "C"
            // ('A' + 12 - 10), 22 is "M" and 30 is "U".
            versions[i] = std::string(1, static_cast<char>(i < 10 ? '0' + i : 'A' + i - 10));
        }
        for (const int id : kFwVersionLists) {
            m_Controls.SetListItems(id, versions);
        }
        for (const int id : kBurnInVersionLists) {
            m_Controls.SetListItems(id, versions);
        }
        // These two lists get one entry more than the other version lists, the dot at position 36,
        // which the controller defaults select.
        versions.push_back(".");
        m_Controls.SetListItems(1525, versions);
        m_Controls.SetListItems(1529, versions);
        m_Controls.SetListItems(kBoardTypeList, std::vector<std::string>(6, "board"));
        gParamIniPath.Set(".\\param.ini");
        // The sample station has the file-name test off; these tests want it on.
        SetStationSetting("CheckBinFileName", "1");
    }

    // Edit on the station, as the engineer does: the station chosen, then Edit.
    void EditStation(int station) {
        // The position must be set before BeginEditing, which takes the station from the list into
        // m_Station and sets up the controls for it.
        m_Controls.SetListPos(set_param_ids::kStationList, station);
        m_Logic.BeginEditing();
    }

    // The order of the members matters: m_Logic is built on m_Controls and m_Boxes on m_Recorder,
    // and members are constructed in the order they are declared, whatever the initialiser list
    // says.
    ControlStateTable m_Controls;
    SetParamLogic m_Logic;
    platform::RecordingMessageBox m_Recorder;
    platform::ScopedMessageBoxProvider m_Boxes;
};

// One control's state in each station 0-7: "S" shown, "h" hidden, "-" not looked at.
struct StationRow {
    int id;
    const char* shown;
};

TEST_F(SetParamLogicTest, EachStationShowsItsControls) {
    // Character n of each string is station n. For example "hShSSSSS" for the partial-size box
    // means hidden on stations 0 and 2 and shown on the other six. A new station needs one more
    // character in every row.
    const std::vector<StationRow> rows = {
        {kDeviceTypeList, "hSSSSSSS"},
        {kCapacity, "hSSSSSSh"},
        {kDdrSize, "hSSSSSSh"},
        {kSetSsdSize, "hSSSSSSh"},
        {kUsePartialSize, "hShSSSSS"},
        {kForceToErase, "SShSSShh"},
        {kSelfBurnInPreTest, "hSSSSShh"},
        {kBurnInGroup, "hShhhhhh"},
        {kBurnInBin, "hShhhhhh"},
        {kRdtGroup, "hShhhhhh"},
        {kEccList, "hShhhhhh"},
        {kSkipSdr, "hShhhhhh"},
        {kRdtMaxBadList, "hShhhhhh"},
        {kMaxBadList, "hSSSSShh"},
        {kFlashInterfaceList, "hShSSShh"},
        {kBoardTypeList, "hShSSShh"},
        {kUseSameSerialNum, "hhhSSShh"},
        {kPutThermalSensor, "hhhSSShh"},
        {kEnableSsc, "hhhSSShh"},
        {kMaxCapacityList, "hhhSSShh"},
        {kMinCapacityLabel, "hhhSSShh"},
        {kDisableSmartC4, "hhhSSShh"},
        {kResetSmart, "hhhSSShh"},
        {kFwName, "hhhSSShh"},
        {kCheckSelfBurnInTable, "hShSSShh"},
        {kKeepRdtResult, "hhhhSShh"},
        {kCheckBurnInMark, "hhhhhhSh"},
        {kOnlyUpgradeIc, "hhhhhhhh"},
        {kIndustrialCheck, "hhhhhhhh"},
        {kFlashClk200, "hhhhhhhh"},
        {kTemperature, "hhhhhhhh"},
        {1526, "hhhhhhhh"},
    };
    // The stations run one after another on the same table, so each pass starts from what the
    // previous station left. A station therefore has to set each of these controls both ways, not
    // just show its own.
    for (int station = 0; station < 8; ++station) {
        EditStation(station);
        EXPECT_EQ(m_Logic.m_Station, station);
        for (const StationRow& row : rows) {
            EXPECT_EQ(m_Controls.IsShown(row.id), row.shown[station] == 'S')
                << "control " << row.id << " station " << station;
        }
        // Never editable, not even in edit mode.
        EXPECT_FALSE(m_Controls.IsEnabled(kControllerList)) << station;
        // These controls stay locked on every station although BeginEditing has just unlocked the
        // page.
        EXPECT_FALSE(m_Controls.IsEnabled(kSataSpeedList)) << station;
        EXPECT_FALSE(m_Controls.IsEnabled(kUsePartialSize)) << station;
    }
}

TEST_F(SetParamLogicTest, EachStationEnablesAndChecksItsControls) {
    struct Row {
        int id;
        const char* enabled;  // "E" enabled, "d" disabled
    };
    // Adjacent string literals join into one, so the pre-test row reads "EdddddEE": enabled on
    // stations 0, 6 and 7. The burn-in table row reads "EdEddddE" in the same way.
    const std::vector<Row> enabledRows = {
        {kSerialNum, "dddEEEdE"},
        {kSerialNumButton, "dddEEEdE"},
        {kModelName, "dddEEEEd"},
        {kSelfBurnInPreTest,
         "Eddddd"
         "EE"},
        {kCheckSelfBurnInTable,
         "EdEdddd"
         "E"},
        {kCapacity, "EEEEEEEE"},
        {kWorkingOrder, "EEEEEEEE"},
    };
    for (int station = 0; station < 8; ++station) {
        // Checked anew before each station, so that a station that clears the box can be told from
        // one that leaves it alone.
        m_Controls.SetCheck(kKeepRdtResult, true);
        EditStation(station);
        for (const Row& row : enabledRows) {
            EXPECT_EQ(m_Controls.IsEnabled(row.id), row.enabled[station] == 'E')
                << "control " << row.id << " station " << station;
        }
        // Entering station 1 checks the pre-test box and the other stations clear it, so the check
        // from station 1 does not carry over to station 2.
        EXPECT_EQ(m_Controls.IsChecked(kSelfBurnInPreTest), station == 1) << station;
        if (station < 7) {
            EXPECT_EQ(m_Controls.IsChecked(kCheckSelfBurnInTable), station == 3) << station;
        }
        // ReMP keeps "Check && Keep RDT result"; UpdateFW keeps the baseline.
        EXPECT_EQ(m_Controls.IsChecked(kKeepRdtResult), station == 4 || station == 7) << station;
    }
}

TEST_F(SetParamLogicTest, TheQcStationGivesTheBurnInTableBoxTheBurnInMarkCaption) {
    // The caption changes even though the box is hidden on this station. Going on to MP has to put
    // the usual caption back, which is alternative 0.
    EditStation(SetParamLogic::kQC);
    EXPECT_EQ(m_Controls.Get(kCheckSelfBurnInTable).captionAlternative, kAltCheckPCBurnInMark);
    EXPECT_FALSE(m_Controls.IsShown(kCheckSelfBurnInTable));
    EditStation(SetParamLogic::kMP);
    EXPECT_EQ(m_Controls.Get(kCheckSelfBurnInTable).captionAlternative, 0);
}

TEST_F(SetParamLogicTest, TheControllerDefaultsFollowTheStation) {
    for (int station = 0; station < 8; ++station) {
        // The station is set directly rather than through BeginEditing, so the page is never in
        // edit mode here and the handler is seen on its own.
        m_Logic.m_Station = station;
        // Checked before the call so that the handler's clearing of it shows below.
        m_Controls.SetCheck(kCheckSelfBurnInTable, true);
        m_Logic.OnControllerChange();
        EXPECT_TRUE(m_Logic.m_IsBR6120);
        EXPECT_EQ(m_Logic.m_ControllerKind, 11);
        EXPECT_EQ(m_Logic.m_SataSpeed, 3);
        // Position 22 of the version list is "M", and position 36 of the two longer lists is the
        // dot.
        EXPECT_EQ(m_Controls.ListPos(kFwVersionLists[0]), 22);
        EXPECT_EQ(m_Controls.ListPos(1525), 36);
        EXPECT_EQ(m_Controls.ListPos(1529), 36);
        EXPECT_EQ(m_Controls.Text(kModelName), "SATA SSD");
        EXPECT_EQ(m_Controls.Text(kDevslpControl), "DEVSLP Enable");
        EXPECT_FALSE(m_Controls.IsShown(kDevslpControl));
        EXPECT_FALSE(m_Controls.IsChecked(kCheckSelfBurnInTable));
        EXPECT_EQ(m_Controls.IsShown(kFlashClk200), station == 2) << station;
        // The controller handler applies its own rules for showing controls, and these differ from
        // those of BeginEditing. The SSD size box is hidden here on station 2 and shown on 7, the
        // reverse of the edit table, and the erase box below shows on station 0 alone. The order
        // in which the two run therefore decides what the page shows.
        EXPECT_EQ(m_Controls.IsShown(kSetSsdSize), station != 0 && station != 2) << station;
        EXPECT_EQ(m_Controls.IsShown(kPutThermalSensor), station != 0) << station;
        EXPECT_EQ(m_Controls.IsShown(kCheckSelfBurnInTable),
                  station != 0 && station != 2 && station != 7)
            << station;
        EXPECT_EQ(m_Controls.IsShown(kSelfBurnInPreTest), station >= 1 && station <= 5) << station;
        EXPECT_EQ(m_Controls.IsShown(kCheckBurnInMark),
                  station == 1 || (station >= 3 && station <= 6))
            << station;
        EXPECT_EQ(m_Controls.IsShown(kForceToErase), station == 0) << station;
        // Outside edit mode the station list stays locked.
        EXPECT_FALSE(m_Controls.IsEnabled(set_param_ids::kStationList));
    }
}

TEST_F(SetParamLogicTest, TheBurnInTableBoxTakesTheBurnInImageOnTheMpStations) {
    // The first version character decides m_BurnInPreTest: "C" sets it, and "D" at position 13
    // clears it again at the end of the test.
    m_Controls.SetListPos(kFwVersionLists[0], 12);  // "C"
    for (int station = 0; station < 8; ++station) {
        m_Logic.m_Station = station;
        // Stations 3 to 5 clear and lock the pre-test box, so it is checked and unlocked again
        // before each pass; otherwise station 6 would start from the state station 5 left.
        m_Controls.SetCheck(kSelfBurnInPreTest, true);
        m_Controls.Enable(kSelfBurnInPreTest, true);
        m_Controls.SetCheck(kCheckSelfBurnInTable, true);
        m_Logic.OnCheckSelfBurnInTable();
        // On stations 3 to 5 the burn-in image field appears and the pre-test box is cleared and
        // locked, so the two are not offered together. On the other stations the box keeps its
        // check and the field stays hidden.
        const bool mp = station >= 3 && station <= 5;
        EXPECT_TRUE(m_Logic.m_BurnInPreTest);
        EXPECT_EQ(m_Controls.IsShown(kBurnInBin), mp) << station;
        EXPECT_EQ(m_Controls.IsChecked(kSelfBurnInPreTest), !mp) << station;
        EXPECT_EQ(m_Controls.IsEnabled(kSelfBurnInPreTest), !mp) << station;
    }
    m_Controls.SetListPos(kFwVersionLists[0], 13);
    m_Logic.OnCheckSelfBurnInTable();
    EXPECT_FALSE(m_Logic.m_BurnInPreTest);
    EXPECT_FALSE(m_Controls.IsShown(kBurnInBin));
}

TEST_F(SetParamLogicTest, TheEditSwitchLeavesTheCeMapToItsEnableBox) {
    // With the enable box clear, unlocking the page must still leave the channel groups and their
    // CE boxes locked.
    m_Controls.SetCheck(kCeMapEnable, false);
    m_Logic.EnablePageControls(true);
    EXPECT_TRUE(m_Controls.IsEnabled(kFlashList));
    EXPECT_TRUE(m_Controls.IsEnabled(kDetect));
    EXPECT_FALSE(m_Controls.IsEnabled(kUsePartialSize));
    for (const int id : {kCh0Group, kCh1Group, kCh0FirstCe, kCh0FirstCe + 7, kCh1FirstCe + 7}) {
        EXPECT_FALSE(m_Controls.IsEnabled(id)) << id;
    }
    m_Controls.SetCheck(kCeMapEnable, true);
    // The switch reads the enable box when it runs, so it is called again after the box changes.
    m_Logic.EnablePageControls(true);
    EXPECT_TRUE(m_Controls.IsEnabled(kCh1FirstCe + 3));
    // Locking the page locks the CE map too, although its enable box is still checked.
    m_Logic.EnablePageControls(false);
    EXPECT_FALSE(m_Controls.IsEnabled(kCh1FirstCe + 3));
    EXPECT_FALSE(m_Controls.IsEnabled(kFlashList));
    // Not touched by the switch.
    EXPECT_TRUE(m_Controls.IsEnabled(kDdrSize));
    // "Edit" has to stay outside the switch, or a locked page would offer no way back into
    // editing.
    EXPECT_TRUE(m_Controls.IsEnabled(kEdit));
}

TEST_F(SetParamLogicTest, UncheckingTheCeMapClearsEveryCeBox) {
    m_Controls.SetCheck(kCeMapEnable, true);
    m_Logic.OnChCeMapEnable();
    EXPECT_TRUE(m_Controls.IsEnabled(kCh0FirstCe));
    EXPECT_FALSE(m_Controls.IsChecked(kCh0FirstCe));  // checking it checks none
    // One box is checked in each channel, so that clearing only one channel would be noticed.
    m_Controls.SetCheck(kCh0FirstCe + 2, true);
    m_Controls.SetCheck(kCh1FirstCe + 7, true);
    m_Controls.SetCheck(kCeMapEnable, false);
    m_Logic.OnChCeMapEnable();
    // Each channel has eight CE boxes with consecutive ids, so a box is reached as the first id
    // plus its number.
    for (int ce = 0; ce < 8; ++ce) {
        EXPECT_FALSE(m_Controls.IsChecked(kCh0FirstCe + ce));
        EXPECT_FALSE(m_Controls.IsChecked(kCh1FirstCe + ce));
        EXPECT_FALSE(m_Controls.IsEnabled(kCh1FirstCe + ce));
    }
}

TEST_F(SetParamLogicTest, EditingStartsAndEnds) {
    EditStation(SetParamLogic::kMP);
    EXPECT_TRUE(m_Logic.HasUnsavedEdits());
    for (const int id :
         {kSave, kSaveAs, kCreateIni, set_param_ids::kStationList, set_param_ids::kStationLabel}) {
        EXPECT_TRUE(m_Controls.IsEnabled(id)) << id;
    }
    // "Edit" goes the opposite way to the writing buttons and the station list: it is locked while
    // editing and comes back when editing ends.
    EXPECT_FALSE(m_Controls.IsEnabled(kEdit));
    m_Logic.EndEditing();
    EXPECT_FALSE(m_Logic.HasUnsavedEdits());
    for (const int id :
         {kSave, kSaveAs, kCreateIni, set_param_ids::kStationList, set_param_ids::kStationLabel}) {
        EXPECT_FALSE(m_Controls.IsEnabled(id)) << id;
    }
    EXPECT_TRUE(m_Controls.IsEnabled(kEdit));
}

TEST_F(SetParamLogicTest, DeviceTypesGiveTheirSizeTexts) {
    // The index is the position in the device type list. Several positions share the text
    // "Module", so the type cannot be told back from m_SSDSize alone.
    const std::vector<std::string> sizes = {"2.5\"",  "1.8\"",         "Module",  "CFast",
                                            "mSATA",  "BGA_NAND_uSSD", "M.2",     "Module",
                                            "Module", "Module",        "2.5 Lite"};
    for (int position = 0; position < 11; ++position) {
        // Checked in each round to show that any change of device type clears the partial-size
        // choice.
        m_Controls.SetCheck(kUsePartialSize, true);
        m_Controls.SetListPos(kDeviceTypeList, position);
        m_Logic.OnDeviceTypeChange();
        EXPECT_EQ(m_Logic.m_SSDSize, sizes[position]);
        // Position 3 is the only type that changes the model name. The next round shows that the
        // name goes back to "SATA SSD" when another type is chosen.
        EXPECT_EQ(m_Controls.Text(kModelName), position == 3 ? "CFast" : "SATA SSD");
        EXPECT_EQ(m_Controls.Text(kDdrSize), "32");
        EXPECT_FALSE(m_Controls.IsChecked(kUsePartialSize));
    }
}

TEST_F(SetParamLogicTest, VersionListsWriteTheFirmwareNameAndTheUltraMlcFlag) {
    m_Controls.SetText(kFwNameText, "SBFxxxxx");
    m_Controls.SetListPos(kControllerList, 0);
    // List n writes character 3 + n of the firmware name. List 1 puts "U" at index 4 and list 4
    // puts "5" at index 7, which turns SBFxxxxx into SBFxUxx5; the characters of the lists not
    // touched stay as they were.
    m_Controls.SetListPos(kFwVersionLists[1], 30);  // "U"
    m_Logic.OnFwVersionChar(kFwVersionLists[1]);
    EXPECT_TRUE(m_Logic.m_UltraMLC);
    m_Controls.SetListPos(kFwVersionLists[4], 5);
    m_Logic.OnFwVersionChar(kFwVersionLists[4]);
    EXPECT_EQ(m_Controls.Text(kFwNameText), "SBFxUxx5");
    // Position 29 is "T". The flag follows the present choice, so moving off "U" clears it.
    m_Controls.SetListPos(kFwVersionLists[1], 29);
    m_Logic.OnFwVersionChar(kFwVersionLists[1]);
    EXPECT_FALSE(m_Logic.m_UltraMLC);
}

TEST_F(SetParamLogicTest, TheBoardTypeIsWrittenAtOnceOnItsStationsOnly) {
    for (int station = 0; station < 8; ++station) {
        // The key is deleted in each round so that the default "-" means nothing was written; a
        // "4" left by an earlier station would otherwise pass for a new write.
        platform::DeleteProfileKey(".\\param.ini", "Device Info", "MP_BoardType");
        m_Logic.m_Station = station;
        m_Controls.Enable(kBoardTypeList, true);
        m_Controls.SetListPos(kBoardTypeList, 4);
        m_Logic.OnBoardTypeChange();
        // The handler writes the list position as a number, here 4, and does so without a Save. On
        // stations 0, 2, 6 and 7 the choice stays on the page only.
        const bool writes = station == 1 || station == 3 || station == 4 || station == 5;
        EXPECT_EQ(platform::GetProfileString(".\\param.ini", "Device Info", "MP_BoardType", "-"),
                  writes ? "4" : "-")
            << station;
    }
    platform::DeleteProfileKey(".\\param.ini", "Device Info", "MP_BoardType");
    m_Controls.Enable(kBoardTypeList, false);
    m_Logic.OnBoardTypeChange();
    EXPECT_EQ(platform::GetProfileString(".\\param.ini", "Device Info", "MP_BoardType", "-"), "-");
}

TEST_F(SetParamLogicTest, SerialNumberSwitches) {
    m_Controls.SetCheck(kUseSameSerialNum, true);
    m_Logic.OnUseSameSerialNum();
    EXPECT_EQ(m_Controls.Get(kSerialNumLabel).captionAlternative, kAltFixedSerialNum);
    // Scanning a bar code and using one fixed serial number exclude each other. Turning scanning
    // on clears and locks the fixed-number box, locks the serial number field and gives the label
    // its usual caption back.
    m_Controls.SetCheck(kScanBarCode, true);
    m_Logic.OnScanBarCode();
    EXPECT_FALSE(m_Controls.IsChecked(kUseSameSerialNum));
    EXPECT_FALSE(m_Controls.IsEnabled(kUseSameSerialNum));
    EXPECT_FALSE(m_Controls.IsEnabled(kSerialNum));
    EXPECT_EQ(m_Controls.Get(kSerialNumLabel).captionAlternative, 0);
    m_Controls.SetCheck(kScanBarCode, false);
    m_Logic.OnScanBarCode();
    EXPECT_TRUE(m_Controls.IsEnabled(kUseSameSerialNum));
    EXPECT_TRUE(m_Controls.IsEnabled(kSerialNum));
}

TEST_F(SetParamLogicTest, TheMakerCodeNamesTheMakerOrLeavesAMessage) {
    EXPECT_TRUE(m_Logic.SetFlashMakerName(0x98, 0));
    EXPECT_EQ(m_Logic.m_FlashMaker, "Toshiba");
    // An unknown code returns false and adds a line to the message list, but the maker named
    // before stays in m_FlashMaker. A caller has to look at the result, not at the name.
    EXPECT_FALSE(m_Logic.SetFlashMakerName(0x12, 0));
    EXPECT_EQ(m_Logic.m_FlashMaker, "Toshiba");
    EXPECT_EQ(m_Controls.ListItems(kMessageList),
              std::vector<std::string>{"UnKnown Flash Maker Code."});
}

// ---- Pickers ----

std::string SealedImage(const std::string& version = "A1000") {
    mpbin::ImageContents contents;
    contents.firmwareVersion = version;
    contents.pramCode.assign(1024, 1);
    contents.normalCode.assign(512, 2);
    // Each field has its own value, so that one landing in the wrong control is noticed. Maker
    // code 8 comes back as "Micron", and the ID is seven bytes long, its trailing zeros included
    // in the text the list shows.
    mpbin::FlashRecord record;
    record.makerCode = 8;
    record.partNumber = "MT29";
    record.flashNumber = 4;
    record.capacityCode = 5;
    record.tlcEcc = 7;
    record.tlcTestLoop = 9;
    record.rdtMaxBadPercent = 3;
    record.flashId = {0x2c, 0x84, 0x64, 0x3c, 0xa5, 0, 0};
    const auto bytes =
        mpbin::SealFile(mpbin::BuildContainer({record}, {{"MP01", mpbin::BuildImage(contents)}}),
                        mpbin::kDefaultRestoreConstant);
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(SetParamLogicTest, AGoodMpImageIsKeptAndListsItsFlashTable) {
    // The file is written under the station folder with a forward slash and picked by the
    // Windows-style path; both name the same file. The path is kept exactly as it was picked.
    WriteFile("FW/15002C_MP.bin", SealedImage());
    m_Logic.PickMpBin(std::string(".\\FW\\15002C_MP.bin"));
    EXPECT_TRUE(m_Recorder.Texts().empty());
    EXPECT_EQ(m_Logic.m_MPBinCode, ".\\FW\\15002C_MP.bin");
    EXPECT_EQ(m_Controls.Text(kMpBin), ".\\FW\\15002C_MP.bin");
    // These are the lengths in bytes of the two code parts that SealedImage put into the image.
    EXPECT_EQ(m_Logic.m_PramSize, 1024u);
    EXPECT_EQ(m_Logic.m_NormalSize, 512u);
    EXPECT_TRUE(m_Controls.IsEnabled(kSave));
    EXPECT_EQ(m_Controls.ListItems(kFlashList),
              (std::vector<std::string>{"Unknown", "Micron-MT29-2c 84 64 3c a5 00 00"}));
    // "Unknown" always takes the first entry, so the file's single record is at position 1 and the
    // table has one entry more than the file has records.
    EXPECT_EQ(gFlashList.size(), 2u);
    EXPECT_TRUE(m_Logic.CheckMpBinFile());

    // The selection takes the record into the page.
    m_Controls.SetListItems(kEccList, std::vector<std::string>(561, "e"));
    // The selection picks positions in these lists, so they have to be long enough for the values
    // of the record.
    m_Controls.SetListItems(kRdtMaxBadList, std::vector<std::string>(101, "r"));
    m_Controls.SetListItems(kMaxBadList, std::vector<std::string>(100, "m"));
    m_Controls.SetListItems(kSlcEccList, std::vector<std::string>(561, "e"));
    m_Controls.SetListPos(kFlashList, 1);
    m_Logic.OnFlashSelChange();
    EXPECT_EQ(m_Logic.m_FlashMaker, "Micron");
    EXPECT_EQ(m_Logic.m_FlashCount, 4);
    // 131072 MB divided by 1024 is the 128GB shown in the capacity field.
    EXPECT_EQ(m_Logic.m_FlashCapacityMB, 131072);
    EXPECT_EQ(m_Logic.m_FlashID, "2c 84 64 3c a5 00 00");
    EXPECT_EQ(m_Controls.Text(kCapacity), "128GB");
    EXPECT_EQ(m_Controls.ListPos(kEccList), 7);
    EXPECT_EQ(m_Controls.Text(kTestingLoops), "9");
    // The list position is one more than the record's value: 3 percent selects position 4. The ECC
    // list above has no such shift, where 7 selects position 7.
    EXPECT_EQ(m_Controls.ListPos(kRdtMaxBadList), 4);
    // "Unknown" leaves the fields, but a configured device size still shows.
    platform::WriteProfileString(".\\param.ini", "Flash Info", "Current_DeviceSize", "8192");
    // The configured size of 8192 MB is shown as 8192/1024 = 8GB in place of the 128GB of the
    // record. The maker is still the one from the selection before.
    m_Controls.SetCheck(kSetSsdSize, true);
    m_Controls.SetListPos(kFlashList, 0);
    m_Logic.OnFlashSelChange();
    EXPECT_EQ(m_Logic.m_FlashMaker, "Micron");
    EXPECT_EQ(m_Controls.Text(kCapacity), "8GB");
    EXPECT_EQ(m_Controls.Text(kSsdSize), "7");
}

TEST_F(SetParamLogicTest, AFailedPickEmptiesThePathAndLocksTheWritingButtons) {
    // The first file has an accepted name but a version beginning with a small u, and is refused
    // once m_UltraMLC is set. The second is a sound image whose name alone is refused.
    WriteFile("FW/15002C_MP.bin", SealedImage("u1000"));
    WriteFile("FW/wrong_name.bin", SealedImage());
    struct Case {
        std::string path;
        bool ultraMLC;
        std::string message;
    };
    const std::vector<Case> cases = {
        {".\\FW\\wrong_name.bin", false,
         "File Name is not correct !!\nMP BIN File: .\\FW\\wrong_name.bin"},
        {".\\FW\\15002C_MP.bin", true, "Load Bin File NOT UltraMLC FW (u) !!!\n"},
        {".\\FW\\15002C_none.bin", false,
         "Open MP Binary File Failed !!\nMP BIN File: .\\FW\\15002C_none.bin"},
    };
    for (const Case& c : cases) {
        m_Logic.m_UltraMLC = c.ultraMLC;
        // The cases run on one page and the boxes add up, so each case looks at the last message
        // only.
        m_Logic.PickMpBin(c.path);
        ASSERT_FALSE(m_Recorder.Texts().empty());
        EXPECT_EQ(m_Recorder.Texts().back(), c.message);
        // The member and the field have to be emptied together, or the page would show a path
        // other than the one a later write uses.
        EXPECT_EQ(m_Logic.m_MPBinCode, "");
        EXPECT_EQ(m_Controls.Text(kMpBin), "");
        // A failed pick locks Save and Create Ini, so that no configuration is written without an
        // MP image.
        EXPECT_FALSE(m_Controls.IsEnabled(kSave));
        EXPECT_FALSE(m_Controls.IsEnabled(kCreateIni));
    }
    // With the file-name test off, the name does not matter.
    platform::WriteProfileString(kMPToolSettingPath, "General Info", "CheckBinFileName", "0");
    m_Logic.m_UltraMLC = false;
    // The same file that was refused above is now taken, because only its name stood in the way.
    m_Logic.PickMpBin(std::string(".\\FW\\wrong_name.bin"));
    EXPECT_EQ(m_Logic.m_MPBinCode, ".\\FW\\wrong_name.bin");
}

TEST_F(SetParamLogicTest, ACancelledPickChangesAndChecksNothing) {
    // The path names a file that does not exist, so any check made during the cancelled pick would
    // leave a message box and be noticed.
    m_Logic.m_MPBinCode = ".\\FW\\gone.bin";
    m_Controls.SetText(kMpBin, ".\\FW\\gone.bin");
    m_Logic.PickMpBin(std::nullopt);
    m_Logic.m_RDTBinCode = ".\\FW\\gone_too.bin";
    // An empty optional stands for a file dialog closed without a choice. It differs from a failed
    // pick, which empties the path and locks the buttons.
    m_Logic.PickBurnInBin(std::nullopt);
    EXPECT_TRUE(m_Recorder.Texts().empty());
    EXPECT_EQ(m_Logic.m_MPBinCode, ".\\FW\\gone.bin");
    EXPECT_EQ(m_Controls.Text(kMpBin), ".\\FW\\gone.bin");
    EXPECT_EQ(m_Logic.m_RDTBinCode, ".\\FW\\gone_too.bin");
}

TEST_F(SetParamLogicTest, TheCheckBeforeAWriteShowsItsFailure) {
    m_Logic.m_MPBinCode = ".\\FW\\none.bin";
    // The check reads the file again from the kept path, so it also catches an image that has gone
    // since it was picked. It shows the reason itself, and the caller only has to stop on false.
    EXPECT_FALSE(m_Logic.CheckMpBinFile());
    EXPECT_EQ(
        m_Recorder.Texts(),
        std::vector<std::string>{"Open MP Binary File Failed !!\nMP BIN File: .\\FW\\none.bin"});
}

}  // namespace
