// The port mapping against device lists written by the test (no library loaded, so gRootDevice
// keeps the list): the three mapping types, the stored ports, the file writes, the result-page
// form and the check-box handlers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"
#include "main_page_fake.h"
#include "mapping_fixture.h"
#include "tester_link/link_globals.h"
#include "tester_link/port_mapping.h"

namespace {

using oxbend_test::DiskPath;
using oxbend_test::FakeMainPage;

// Refreshes the port mapping from hand-written device lists and checks where the result lands: the
// page's devicenum table, gDeviceNum and the mapping file. A test sets gMappingType and the list,
// then calls Refresh, which also checks that both tables agree. Three numberings meet here: list
// indexes and file ports start at 0, slots and drive numbers at 1. A drive number is the list
// index plus 1, so disk D5 is drive 6, and slot 1 is stored under Port0.
class PortMappingTest : public oxbend_test::MappingTest {
protected:
    std::vector<std::uint32_t> Refresh() {
        // FakeMainPage runs posted work at once on the calling thread, so tile and table changes
        // posted to it need no wait before they are read.
        RefreshPortMapping(m_Page);
        EXPECT_EQ(m_Page.DeviceNums(), GlobalDeviceNums());
        return m_Page.DeviceNums();
    }
    FakeMainPage m_Page;
};

TEST_F(PortMappingTest, TypeZeroGivesTheListedDisksToTheSlotsInListOrder) {
    gMappingType = 0;
    SetList(ListWithDisksAt(8, {2, 5, 6}));
    // Type 0 closes the gaps between disks: list indexes 2, 5 and 6 become drives 3, 6 and 7 on
    // slots 1, 2 and 3.
    EXPECT_EQ(Refresh(), Slots({{1, 3}, {2, 6}, {3, 7}}));
    EXPECT_EQ(Port(0, kSymbolicTempKey), DiskPath("D2"));
    EXPECT_EQ(Port(1, kSymbolicTempKey), DiskPath("D5"));
    EXPECT_EQ(Port(2, kSymbolicTempKey), DiskPath("D6"));
    // Port returns "<absent>" for a key that was not written, which tells it apart from a key
    // stored with an empty value.
    EXPECT_EQ(Port(3, kSymbolicTempKey), "<absent>");
}

TEST_F(PortMappingTest, TypeZeroTakesTwentyFourDisksAtMost) {
    gMappingType = 0;
    std::vector<int> all;
    for (int j = 0; j < 30; ++j) {
        all.push_back(j);
    }
    SetList(ListWithDisksAt(30, all));
    std::vector<std::pair<int, std::uint32_t>> expected;
    for (int s = 1; s <= 24; ++s) {
        expected.emplace_back(s, s);
    }
    // Of the 30 disks, D0 to D23 fill slots 1 to 24 as drives 1 to 24; D24 to D29 get no slot.
    EXPECT_EQ(Refresh(), Slots(expected));
    EXPECT_EQ(Port(23, kSymbolicTempKey), DiskPath("D23"));
    EXPECT_EQ(Port(24, kSymbolicTempKey), "<absent>");
}

TEST_F(PortMappingTest, TypeOneLearnsEveryListedPortAnew) {
    StorePort(3, kPortNodeKey, "OLD");
    StorePort(3, kSymbolicLinkKey, DiskPath("OLD"));
    SetList(ListWithDisksAt(8, {5}));
    // Type 1 takes the slot from the list position, so the disk at index 5 lands on slot 6 as
    // drive 6, whatever the file held before.
    EXPECT_EQ(Refresh(), Slots({{6, 6}}));
    EXPECT_EQ(Port(5, kPortNodeKey), "K5");
    EXPECT_EQ(Port(5, kSymbolicLinkKey), DiskPath("D5"));
    for (int p = 0; p < 24; ++p) {
        if (p != 5) {
            // Expecting "" and not "<absent>" means the keys are written empty. That covers the
            // old entry of Port3, the listed ports without a disk, and the ports beyond the 8
            // listed.
            EXPECT_EQ(Port(p, kPortNodeKey), "") << p;
            EXPECT_EQ(Port(p, kSymbolicLinkKey), "") << p;
        }
    }
}

TEST_F(PortMappingTest, TypeTwoKeepsLearnedPortsAndGivesNewDisksTheFirstFreePort) {
    gMappingType = 2;
    StorePort(0, kPortNodeKey, "K1");
    StorePort(1, kPortNodeKey, "K9");  // learned, its disk is not listed now
    SetList(ListWithDisksAt(8, {1, 3}));
    // K1 is found under Port0, so D1 (drive 2) goes to slot 1. K3 is unknown: Port1 is still held
    // by K9, so D3 (drive 4) takes Port2, which is slot 3.
    EXPECT_EQ(Refresh(), Slots({{1, 2}, {3, 4}}));
    EXPECT_EQ(Port(0, kSymbolicLinkKey), DiskPath("D1"));
    EXPECT_EQ(Port(1, kPortNodeKey), "K9");
    // A learned port whose disk is away keeps its key and gets no link written, not even an empty
    // one.
    EXPECT_EQ(Port(1, kSymbolicLinkKey), "<absent>");
    EXPECT_EQ(Port(2, kPortNodeKey), "K3");
    EXPECT_EQ(Port(2, kSymbolicLinkKey), DiskPath("D3"));
    EXPECT_EQ(Port(3, kPortNodeKey), "");

    // The next refresh finds both disks on their learned ports.
    SetList(ListWithDisksAt(8, {3, 1}));
    // ListWithDisksAt looks indexes up by membership, so {3, 1} builds the same list as {1, 3}.
    // What changed is the file: K3 is now stored under Port2 and is matched there instead of being
    // given a free port.
    EXPECT_EQ(Refresh(), Slots({{1, 2}, {3, 4}}));
}

TEST_F(PortMappingTest, AStoredKeyDifferingInLetterCaseIsNotRelinked) {
    gMappingType = 2;
    StorePort(0, kPortNodeKey, "k1");
    SetList(ListWithDisksAt(4, {1}));
    // The disk counts as new and takes the first free port; slot 1 stays unmapped.
    EXPECT_EQ(Refresh(), Slots({{2, 2}}));
    EXPECT_EQ(Port(0, kPortNodeKey), "k1");
    EXPECT_EQ(Port(0, kSymbolicLinkKey), "<absent>");
    EXPECT_EQ(Port(1, kPortNodeKey), "K1");
}

TEST_F(PortMappingTest, TypeTwoLeavesOutADiskWithoutAFreePort) {
    gMappingType = 2;
    for (int p = 0; p < 24; ++p) {
        // A stored key makes a port taken even when no listed port has that key, so K0 finds no
        // match and no free port.
        StorePort(p, kPortNodeKey, "S" + std::to_string(p));
    }
    SetList(ListWithDisksAt(2, {0}));
    EXPECT_EQ(Refresh(), Slots({}));
    for (int p = 0; p < 24; ++p) {
        EXPECT_EQ(Port(p, kPortNodeKey), "S" + std::to_string(p));
    }
}

TEST_F(PortMappingTest, RefreshResetsEverySlotTile) {
    // The loop covers 32 tiles and bars, more than the 24 slots that can be mapped, because a
    // refresh resets those as well.
    for (int index = 0; index < 32; ++index) {
        m_Page.Tile(index).SetText("Pass");
        m_Page.Bar(index).SetPos(60);
    }
    SetList(ListWithDisksAt(2, {0}));
    Refresh();
    for (int index = 0; index < 32; ++index) {
        EXPECT_EQ(m_Page.Tile(index).GetText(), "") << index;
        EXPECT_EQ(m_Page.Tile(index).TextColor(), platform::Rgb(0, 0, 0));
        EXPECT_EQ(m_Page.Tile(index).BackgroundColor(), oxbend_test::kGrayText);
        // One refresh repaints a tile once, although its text and both colours are set.
        EXPECT_EQ(m_Page.Tile(index).RepaintCount(), 1);
        EXPECT_EQ(m_Page.Bar(index).GetPos(), 0);
    }
}

TEST_F(PortMappingTest, WithoutFolderAndFileNothingIsMapped) {
    std::filesystem::remove_all(Root() / "MP_SSD_NODE");
    for (int s = 1; s <= 24; ++s) {
        // Stale drive numbers are put in both tables, so the zeros expected below prove that a
        // refresh clears them even when it maps nothing.
        gDeviceNum[s] = 9;
        m_Page.TesterFinder().devicenum[s] = 9;
    }
    for (int type : {0, 1, 2}) {
        gMappingType = type;
        SetList(ListWithDisksAt(4, {0, 1, 2, 3}));
        EXPECT_EQ(Refresh(), Slots({})) << type;
    }
    EXPECT_FALSE(std::filesystem::exists(Root() / "MP_SSD_NODE"));
}

TEST_F(PortMappingTest, TheFileIsCreatedWhenMissingAndKeptWhenPresent) {
    SetList(ListWithDisksAt(2, {1}));
    Refresh();
    EXPECT_TRUE(platform::FileExists(kAutoMappingPath));
    // A foreign section serves as a marker: it would be lost if the second refresh created the
    // file again.
    ASSERT_TRUE(platform::WriteProfileString(kAutoMappingPath, "Other", "Kept", "yes"));
    Refresh();
    EXPECT_EQ(platform::GetProfileString(kAutoMappingPath, "Other", "Kept", ""), "yes");
}

// Logs the slot list and selection calls in one sequence, so that their order can be checked, and
// owns a CTesterFinder separate from the main page's.
class FakeResultPage final : public ResultPageMappingLink {
public:
    CTesterFinder& TesterFinder() override { return *m_Finder; }
    void ResetSlotList() override { m_Log.push_back("reset"); }
    void AddSlotListItem(const std::string& text) override { m_Log.push_back(text); }
    void SetChosenSlot(int slot) override { m_Log.push_back("chosen " + std::to_string(slot)); }

    std::unique_ptr<CTesterFinder> m_Finder = std::make_unique<CTesterFinder>();
    std::vector<std::string> m_Log;
};

TEST_F(PortMappingTest, TheResultPageFormFillsOnlyItsOwnTableAndSlotList) {
    // A marker in the global table: a result page refresh must leave it at 3.
    gDeviceNum[7] = 3;
    SetList(ListWithDisksAt(8, {1, 4}));
    // No mapping file: the result pages do not create it, so nothing is mapped.
    FakeResultPage page;
    page.m_Finder->devicenum[9] = 5;
    RefreshPortMapping(page);
    EXPECT_EQ(page.m_Log, (std::vector<std::string>{"reset", "chosen -1"}));
    EXPECT_EQ(page.m_Finder->devicenum[9], 0u);
    EXPECT_FALSE(platform::FileExists(kAutoMappingPath));

    // An empty file is enough, since the refresh needs it to exist but not to hold any ports.
    ASSERT_TRUE(platform::CreateNewFile(kAutoMappingPath, ""));
    page.m_Log.clear();
    RefreshPortMapping(page);
    // The fixture's type 1 is in force, so list indexes 1 and 4 give slots 2 and 5. The list is
    // reset and the choice cleared before the items are added.
    EXPECT_EQ(page.m_Log, (std::vector<std::string>{"reset", "chosen -1", "2", "5"}));
    EXPECT_EQ(page.m_Finder->devicenum[2], 2u);
    EXPECT_EQ(page.m_Finder->devicenum[5], 5u);
    EXPECT_EQ(Port(4, kSymbolicLinkKey), DiskPath("D4"));
    // The main page's table and tiles are not the result page's.
    EXPECT_EQ(GlobalDeviceNums(), Slots({{7, 3}}));
    EXPECT_EQ(m_Page.Tile(0).RepaintCount(), 0);
}

TEST_F(PortMappingTest, WritePortMappingWritesTheFileAnewFromTheList) {
    const std::string path = "C:\\MP_SSD_NODE\\Copy.ini";
    ASSERT_TRUE(platform::WriteProfileString(path, "Other", "Gone", "1"));
    WritePortMapping(path, {{"K0", "NULL"}, {"K1", DiskPath("D1")}});
    // Exactly 24 sections means that "Other" is gone and that each port has its own section,
    // though the list names only two.
    EXPECT_EQ(platform::GetProfileSectionNames(path).size(), 24u);
    EXPECT_EQ(platform::GetProfileString(path, "Port1", kPortNodeKey, ""), "K1");
    EXPECT_EQ(platform::GetProfileString(path, "Port1", kSymbolicLinkKey, ""), DiskPath("D1"));
    // The list's "NULL" is stored as an empty link, not as the word itself.
    EXPECT_EQ(platform::GetProfileString(path, "Port0", kSymbolicLinkKey, "<absent>"), "");
    EXPECT_EQ(platform::GetProfileString(path, "Port23", kPortNodeKey, "<absent>"), "");
}

std::string StoredSetting(const char* key) {
    return platform::GetProfileString(kMPToolSettingPath, "General Info", key, "<absent>");
}

TEST_F(PortMappingTest, MappingTypeBoxesClearEachOtherAndStoreTheType) {
    struct Case {
        void (*handler)(MappingCheckBoxes&);
        MappingCheckBoxes before;
        std::int32_t type;
        bool byHub;
        bool byDriveNo;
    };
    const Case cases[] = {
        {OnMappingByHub, {true, true, false}, 1, true, false},
        {OnMappingByHub, {false, false, false}, 0, false, false},
        {OnMappingByDriveNo, {true, true, false}, 2, false, true},
        {OnMappingByDriveNo, {false, false, false}, 0, false, false},
    };
    for (const Case& c : cases) {
        // 7 is not a result of any case, so a handler that left the type alone would fail the
        // check.
        gMappingType = 7;
        MappingCheckBoxes boxes = c.before;
        // The handler changes the boxes in place. With both ticked, the box it belongs to wins and
        // the other is cleared; with neither ticked the type falls back to 0.
        c.handler(boxes);
        EXPECT_EQ(gMappingType.load(), c.type);
        EXPECT_EQ(boxes.mappingByHub, c.byHub);
        EXPECT_EQ(boxes.mappingByDriveNo, c.byDriveNo);
        EXPECT_EQ(StoredSetting("MappingType"), std::to_string(c.type));
    }
}

TEST_F(PortMappingTest, ClearingTheLockDeletesTheMappingFileAtOnce) {
    ASSERT_TRUE(platform::CreateNewFile(kAutoMappingPath, ""));
    // The third member is the lock box. Setting it stores the setting and leaves the file in
    // place.
    OnMappingLock({false, false, true});
    EXPECT_EQ(gMappingLock.load(), 1);
    EXPECT_EQ(StoredSetting("MappingLock"), "1");
    EXPECT_TRUE(platform::FileExists(kAutoMappingPath));

    OnMappingLock({false, false, false});
    EXPECT_EQ(gMappingLock.load(), 0);
    EXPECT_EQ(StoredSetting("MappingLock"), "0");
    EXPECT_FALSE(platform::FileExists(kAutoMappingPath));
}

TEST_F(PortMappingTest, InTesterModeTheBoxesChangeNothing) {
    gVL_U2A = 0;
    gMappingType = 2;
    gMappingLock = 1;
    ASSERT_TRUE(platform::CreateNewFile(kAutoMappingPath, ""));
    MappingCheckBoxes boxes{true, true, false};
    OnMappingByHub(boxes);
    OnMappingByDriveNo(boxes);
    OnMappingLock(boxes);
    EXPECT_TRUE(boxes.mappingByHub && boxes.mappingByDriveNo);
    EXPECT_EQ(gMappingType.load(), 2);
    EXPECT_EQ(gMappingLock.load(), 1);
    EXPECT_TRUE(platform::FileExists(kAutoMappingPath));
    // The settings file does not exist beforehand, so its absence shows that none of the three
    // handlers stored anything.
    EXPECT_FALSE(platform::FileExists(kMPToolSettingPath));
}

}  // namespace
