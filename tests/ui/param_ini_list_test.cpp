/*
 * Checks the functions behind the list of stored configuration files: choosing a vendor folder
 * from the maker code, listing the files there and in the working folder, and keeping those whose
 * flash ID matches the drive's under a mask. The string and list functions are called directly;
 * the ParamIniFilesTest cases need a real folder, because they list and copy files.
 */
#include "ui/param_ini_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/station_folder_fixture.h"

namespace {

using Entries = std::vector<std::string>;

constexpr char kProbed[] = "2C 84 64 3C A5 3A 04";
constexpr char kMask[] = "FF0F7F000F3200";

// AD matches as "AD" or "ad", but the mixed "Ad" counts as unknown and, like "EC", falls back to
// the Micron folder.
TEST(ParamIniListTest, TheMakerCodeChoosesTheVendorFolder) {
    const struct {
        const char* code;
        const char* folder;
    } cases[] = {{"AD", "INI_files\\ini_Hynix(AD)\\"},    {"ad", "INI_files\\ini_Hynix(AD)\\"},
                 {"Ad", "INI_files\\ini_Micron(2C)\\"},   {"89", "INI_files\\ini_Intel(89)\\"},
                 {"2c", "INI_files\\ini_Micron(2C)\\"},   {"45", "INI_files\\ini_SanDisk(45)\\"},
                 {"b5", "INI_files\\ini_SpecTech(B5)\\"}, {"98", "INI_files\\ini_Toshiba(98)\\"},
                 {"EC", "INI_files\\ini_Micron(2C)\\"}};
    for (const auto& entry : cases) {
        EXPECT_EQ(VendorFolderOfMakerCode(entry.code), entry.folder) << entry.code;
    }
}

TEST(ParamIniListTest, TheMakerCodeComesFromTheProbeOrTheConfiguredFile) {
    EXPECT_EQ(MakerCodeFor("98 3A 98 A3 76 72 08", true, ""), "98");
    // With the flag set the file name is not used, so an empty ID gives the fallback 2C; with it
    // cleared, the 98 in the name counts.
    EXPECT_EQ(MakerCodeFor("", true, "C:\\INI_files\\a_98 3A.ini"), "2C");
    EXPECT_EQ(MakerCodeFor("", false, "C:\\INI_files\\a_98 3A.ini"), "98");
    EXPECT_EQ(MakerCodeFor("", false, ""), "2C");
}

// Fourteen digits are two for each of the seven ID bytes. An empty mask passes too, since it
// switches the ID filter off.
TEST(ParamIniListTest, AMaskMustBeFourteenHexadecimalDigits) {
    EXPECT_EQ(CheckFlashIdMask(kMask), "");
    EXPECT_EQ(CheckFlashIdMask(""), "");
    EXPECT_EQ(CheckFlashIdMask("FF0F7F000F320"), "Input Flash ID Mask are not 14 bits!");
    EXPECT_EQ(CheckFlashIdMask("FF0F7F000F32G0"), "Flash ID Mask number is not Hex!");
}

TEST(ParamIniListTest, TheMaskKeepsTheBitsItSets) {
    // Mask and ID are ANDed byte by byte: 84 & 0F = 04, 3A & 32 = 32, and a 00 mask byte clears
    // its ID byte. The first four bytes form high and the last three low, in lower-case hex.
    const MaskedFlashId masked = MaskFlashId(kProbed, kMask);
    EXPECT_EQ(masked.high, "2c046400");
    EXPECT_EQ(masked.low, "053200");
    EXPECT_TRUE(MaskFlashId(kProbed, "").high.empty());
}

TEST(ParamIniListTest, OnlyFilesWhoseMaskedIdMatchesTheDrivesAreListedAndTheLastIsSelected) {
    const Entries files = {
        "Base.ini",
        "INI_files\\ini_Micron(2C)\\A_2C 84 64 3C A5 32 04.ini",  // bit 3 of byte 6: masked off
        "INI_files\\ini_Micron(2C)\\B_2C 84 64 3C A1 3A 04.ini",  // bit 2 of byte 5: kept
        "INI_files\\ini_Micron(2C)\\C_2C 84 64 FF A5 3A 77.ini",  // bytes 4 and 7: masked off
        "INI_files\\ini_Micron(2C)\\D_2C 84 64 3C A5 3A 04.ini",
        "INI_files\\ini_Micron(2C)\\E_2D 84 64 3C A5 3A 04.ini",  // maker code differs
    };
    // The selection counts within the filtered entries: D is files[4] but moves to index 3 once B
    // is dropped. Base.ini stays although its name holds no ID.
    const ConfigurationChoice choice = ChooseConfigurations(files, kProbed, kMask, 3);
    EXPECT_EQ(choice.entries, (Entries{files[0], files[1], files[3], files[4]}));
    EXPECT_EQ(choice.selection, 3);

    // Without a mask every vendor file matches; without an ID every file is shown.
    EXPECT_EQ(ChooseConfigurations(files, kProbed, "", 0).selection, 5);
    const ConfigurationChoice unprobed = ChooseConfigurations(files, "", kMask, 4);
    EXPECT_EQ(unprobed.entries, files);
    EXPECT_EQ(unprobed.selection, 0);
}

TEST(ParamIniListTest, WithoutAMatchTheFirstWorkingFolderFileOrNothingIsSelected) {
    const Entries vendorOnly = {"INI_files\\ini_Micron(2C)\\B_2C 84 64 3C A1 3A 04.ini"};
    // The one vendor file fails on byte 5, A1 & 0F = 01 against 05, so the list is empty and -1
    // means no selection.
    EXPECT_EQ(ChooseConfigurations(vendorOnly, kProbed, kMask, 2).selection, -1);
    EXPECT_TRUE(ChooseConfigurations(vendorOnly, kProbed, kMask, 2).entries.empty());
    Entries withBase = vendorOnly;
    withBase.insert(withBase.begin(), "Base.ini");
    EXPECT_EQ(ChooseConfigurations(withBase, kProbed, kMask, 2).selection, 0);
    EXPECT_EQ(ChooseConfigurations({}, "", kMask, 2).selection, -1);
}

// A GoogleTest suite cannot mix TEST and TEST_F, so the cases that need the folder get a suite
// name of their own.
class ParamIniFilesTest : public oxbend_test::StationFolderTest {};

TEST_F(ParamIniFilesTest, ListsTheWorkingFolderThenTheVendorFolderWithoutParamIni) {
    WriteFile("param.ini", "");
    WriteFile("B.ini", "");
    WriteFile("A.ini", "");
    WriteFile("notes.txt", "");
    WriteFile("SATA_Setting.ini", "");
    WriteFile("INI_files/ini_Toshiba(98)/T_98 3A 98 A3 76 72 08.ini", "");
    // The name is excluded in the vendor folder too, and whatever its case.
    WriteFile("INI_files/ini_Toshiba(98)/PARAM.INI", "");
    EXPECT_EQ(
        ListConfigurationFiles("INI_files\\ini_Toshiba(98)\\"),
        (Entries{"A.ini", "B.ini", "INI_files\\ini_Toshiba(98)\\T_98 3A 98 A3 76 72 08.ini"}));
    // A vendor folder that was not created adds nothing and is no error.
    EXPECT_EQ(ListConfigurationFiles("INI_files\\ini_Intel(89)\\"), (Entries{"A.ini", "B.ini"}));
}

TEST_F(ParamIniFilesTest, ACopyReplacesTheActiveFileWholeOrLeavesItAlone) {
    WriteFile("param.ini", "old");
    WriteFile("INI_files/ini_Micron(2C)/M.ini", "new");
    EXPECT_TRUE(CopyConfigurationOver(".\\INI_files\\ini_Micron(2C)\\M.ini", ".\\param.ini"));
    EXPECT_EQ(ReadFile("param.ini"), "new");

    // A missing source must leave the earlier content in place and no param.ini.new beside it.
    EXPECT_FALSE(CopyConfigurationOver(".\\missing.ini", ".\\param.ini"));
    EXPECT_EQ(ReadFile("param.ini"), "new");
    EXPECT_FALSE(std::filesystem::exists(Root() / "param.ini.new"));
}

TEST(ParamIniListTest, CapacityChoicesAreSortedDownAndLimitedByTheProbedFlash) {
    EXPECT_EQ(CapacityChoices("256, 128 ,512", 0, 0, 0), (std::vector<int>{512, 256, 128}));
    EXPECT_EQ(CapacityChoices("64, 128 , 256", 65536, 4, 4), (std::vector<int>{64}));
    EXPECT_EQ(CapacityChoices("64,128,256", 65536, 4, 17), (std::vector<int>{256, 128, 64}));
    EXPECT_TRUE(CapacityChoices("", 65536, 4, 4).empty());
}

TEST(ParamIniListTest, ThePrefixSearchStartsAfterTheFirstEntryAndWraps) {
    const Entries capacities = {"default", "128", "64"};
    EXPECT_EQ(FindEntryByPrefix(capacities, "12"), 1);
    // Entry 0 is reached last, after the wrap, and letter case is ignored.
    EXPECT_EQ(FindEntryByPrefix(capacities, "DEF"), 0);
    EXPECT_EQ(FindEntryByPrefix(capacities, "32"), -1);
    EXPECT_EQ(FindEntryByPrefix({}, "x"), -1);
}

TEST(ParamIniListTest, FolderOfAPath) {
    EXPECT_EQ(GetFolderOfPath("D:/a/b.ini"), "D:/a\\");
    // A bare file name gives a lone backslash, not an empty text.
    EXPECT_EQ(GetFolderOfPath("b.ini"), "\\");
    EXPECT_EQ(GetFolderOfPath("C:\\x\\y.ini"), "C:\\x\\");
}

TEST(ParamIniListTest, TheConfiguredFileGivesItsListEntry) {
    EXPECT_EQ(ConfiguredListEntry("C:\\W\\Base.ini", "C:\\W\\"), "Base.ini");
    // The folder is compared without regard to case and cut off; a file outside it gives an empty
    // entry.
    EXPECT_EQ(ConfiguredListEntry("C:\\W\\INI_files\\ini_Micron(2C)\\M_2C.ini", "c:\\w\\"),
              "INI_files\\ini_Micron(2C)\\M_2C.ini");
    EXPECT_EQ(ConfiguredListEntry("C:\\W\\INI_files\\M.ini", "C:\\W\\"), "INI_files\\M.ini");
    EXPECT_EQ(ConfiguredListEntry("D:\\elsewhere\\M.ini", "C:\\W\\"), "");
}

}  // namespace
