// The flash list: the records of a sample FlashInfo.ini and of an MP image's flash table, the
// ID match rule, the lookups and the name and capacity tables.
#include "set_param/flash_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_formats/flash_id_text.h"
#include "platform/profile.h"
#include "support/source_tree_helpers.h"
#include "support/station_folder_fixture.h"

namespace {

// Checks how a flash list is built from an INI database or from the flash table of a sealed image,
// and how it is then searched. A build returns item texts and records under the same index, with
// "Unknown" at 0 when BuildFlashList makes the list, and FindFlashRecord answers with such an
// index. IDs are matched as text over a given number of characters, which decides whether the
// seventh byte counts. This sample has sections on both sides of the listed range, two entries
// with the same ID, and values that are too long or not in the tables.
constexpr char kDatabase[] =
    "[General Info]\r\n"
    "TotalCount=3\r\n"
    "[Flh_0]\r\n"
    "Flh_ID=00 00 00 00 00 00 00\r\n"
    "Flh_PartNo=ZERO\r\n"
    "[Flh_1]\r\n"
    "Flh_Number=8\r\n"
    "Flh_Type=tlc_16k\r\n"
    "Flh_MakeCode=micron\r\n"
    "Flh_Capacity=262144\r\n"
    "Flh_MPBinType=MP01XX\r\n"
    "Flh_RDTBinType=RD\r\n"
    "Flh_ID= 2c 84 64 3c a5 00 00 \r\n"
    "Flh_PartNo=0123456789012345678901234567890123456789\r\n"
    "Flh_TLCECC=1f\r\n"
    "Flh_SLCECC=A\r\n"
    "Flh_TLCTestLoop=3\r\n"
    "Flh_SLCTestLoop=4\r\n"
    "Flh_MaxBadPercent=5\r\n"
    "Flh_RDTMaxBadPercent=6\r\n"
    "Flh_ID2=45 3c a5 93 7e d0 0c\r\n"
    "[Flh_2]\r\n"
    "Flh_Number=4\r\n"
    "Flh_Type=NOPE\r\n"
    "Flh_MakeCode=MICRON\r\n"
    "Flh_Capacity=123456\r\n"
    "Flh_ID=2c 84 64 3c a5 00 00\r\n"
    "Flh_PartNo=P2\r\n"
    "[Flh_3]\r\n"
    "Flh_ID=2c 84 64 3c a5 00 00\r\n"
    "Flh_PartNo=BEYOND\r\n";

class FlashListTest : public oxbend_test::StationFolderTest {
protected:
    // Writes the database into the test's station folder before naming it by a relative path, so
    // the source is usable as soon as it is returned.
    FlashListSource Database() {
        WriteFile("FlashInfo.ini", kDatabase);
        FlashListSource source;
        source.useDatabase = true;
        source.databasePath = ".\\FlashInfo.ini";
        return source;
    }
};

// TotalCount=3 lists sections 1 and 2. Flh_0 gives way to "Unknown" and Flh_3 lies past the count,
// so neither "ZERO" nor "BEYOND" appears, and section n is found at index n.
TEST_F(FlashListTest, TheDatabaseListsItsSectionsFromOneBelowTotalCount) {
    const FlashListBuild build = BuildFlashList(Database(), true, "");
    ASSERT_EQ(build.items.size(), 3u);
    EXPECT_EQ(build.items[0], "Unknown");
    // The item text keeps the maker as the file spells it and all 40 characters of the part
    // number; the shortened forms are found in the record.
    EXPECT_EQ(build.items[1],
              "micron-0123456789012345678901234567890123456789-2c 84 64 3c a5 00 00");
    EXPECT_EQ(build.items[2], "MICRON-P2-2c 84 64 3c a5 00 00");
    EXPECT_TRUE(build.failure.empty());

    const mpbin::FlashRecord& first = build.records[1];
    EXPECT_EQ(first.flashNumber, 8);
    EXPECT_EQ(first.type, 0);
    EXPECT_EQ(first.makerCode, 8);
    EXPECT_EQ(GetMakerName(first.makerCode), "Micron");
    EXPECT_EQ(first.capacityCode, 8);
    // Stored names have a fixed room: "MP01XX" is cut to four characters, and the part number
    // below to 28.
    EXPECT_EQ(first.mpBinType, "MP01");
    EXPECT_EQ(first.rdtBinType, "RD");
    EXPECT_EQ(FlashIdText(first.flashId.data()), "2c 84 64 3c a5 00 00");
    EXPECT_EQ(first.partNumber, "0123456789012345678901234567");
    // The ECC values are read as hexadecimal, with or without a leading digit: "1f" is 31 and "A"
    // is 10.
    EXPECT_EQ(first.tlcEcc, 0x1F);
    EXPECT_EQ(first.slcEcc, 0x0A);
    EXPECT_EQ(first.tlcTestLoop, 3);
    EXPECT_EQ(first.slcTestLoop, 4);
    EXPECT_EQ(first.maxBadPercent, 5);
    EXPECT_EQ(first.rdtMaxBadPercent, 6);
    EXPECT_EQ(FlashIdText(first.flashId2.data()), "45 3c a5 93 7e d0 0c");

    const mpbin::FlashRecord& second = build.records[2];
    EXPECT_EQ(second.type, 2);  // a name not in the table
    EXPECT_EQ(second.makerCode, 8);
    EXPECT_EQ(second.capacityCode, 0);  // a capacity not in the table
    // Code 0 is itself a valid capacity, so an entry with an unlisted size such as 123456 is shown
    // as 16GB and not as an error.
    EXPECT_EQ(CapacityText(MapCapacity(false, second.capacityCode)), "16GB");
    // This section has no Flh_ID2, which leaves the second ID at zero.
    EXPECT_EQ(second.flashId2[0], 0);
}

// "Unknown" is part of every count here, so 1 means that nothing matched. An ID ending in FF still
// finds both 2c entries, since the seventh byte is not compared, while the second ID belongs to
// entry 1 alone.
TEST_F(FlashListTest, AFilterListsTheEntriesOfItsIdOrSecondId) {
    const FlashListSource source = Database();
    EXPECT_EQ(BuildFlashList(source, false, "").items.size(), 1u);
    EXPECT_EQ(BuildFlashList(source, false, "2C 84 64 3C A5 00 FF").items.size(), 3u);
    EXPECT_EQ(BuildFlashList(source, false, "45 3c a5 93 7e d0 0c").items.size(), 2u);
    EXPECT_EQ(BuildFlashList(source, false, "98 00 00 00 00 00 00").items.size(), 1u);
    FlashListSource sevenBytes = source;
    // Comparing all seven bytes makes the final FF differ from the stored 00, and both entries
    // drop out.
    sevenBytes.compareLength = FlashIdCompareLength(7);
    EXPECT_EQ(BuildFlashList(sevenBytes, false, "2C 84 64 3C A5 00 FF").items.size(), 1u);
}

// The number after the ID is the flash count to look for, and 0 accepts any: count 4 skips entry
// 1, which has 8, and finds entry 2. No match returns 0, the index of "Unknown", so callers cannot
// tell the two apart.
TEST_F(FlashListTest, FindTakesTheFirstEntryOfTheCountAndTheSecondIdOnlyWhenAsked) {
    std::vector<mpbin::FlashRecord> list = BuildFlashList(Database(), true, "").records;
    EXPECT_EQ(FindFlashRecord(list, "2c 84 64 3c a5 00 00", 4, false, 17), 2);
    EXPECT_EQ(FindFlashRecord(list, "2c 84 64 3c a5 00 00", 0, false, 17), 1);
    EXPECT_EQ(FindFlashRecord(list, "2c 84 64 3c a5 00 00", 16, false, 17), 0);
    EXPECT_EQ(FindFlashRecord(list, "45 3c a5 93 7e d0 0c", 0, false, 17), 0);
    EXPECT_EQ(FindFlashRecord(list, "45 3c a5 93 7e d0 0c", 0, true, 17), 1);
    // Entry 0 (all zero) is itself found by a zero ID: the same answer as none.
    EXPECT_EQ(FindFlashRecord(list, "00 00 00 00 00 00 00", 0, false, 17), 0);
}

TEST_F(FlashListTest, TheImageFlashTableListsWholeRecordsOnly) {
    mpbin::FlashRecord record;
    record.makerCode = 1;
    record.flashNumber = 2;
    record.partNumber = "TH58";
    record.flashId = {0x98, 0x3c, 0x98, 0xb3, 0x76, 0x72, 0x08};
    std::vector<std::uint8_t> restored = mpbin::BuildContainer({record, record}, {});
    // Claims a third record that the file does not hold.
    restored[7] = 3;
    // Sealing has to come after the count is changed, because a byte altered in the sealed data
    // breaks the byte sum, as the damaged copy below shows.
    const auto stored = mpbin::SealFile(restored, mpbin::kDefaultRestoreConstant);
    FlashListBuild build;
    ListImageFlashTable(stored, mpbin::kDefaultRestoreConstant, true, "", 17, build);
    // Called directly, the table listing adds no "Unknown" entry, so the two whole records are at
    // 0 and 1.
    ASSERT_EQ(build.items.size(), 2u);
    EXPECT_EQ(build.items[0], "Toshiba-TH58-98 3c 98 b3 76 72 08");
    EXPECT_EQ(build.records[1].flashNumber, 2);

    // A byte-sum mismatch lists nothing and empties the MP BIN box.
    auto damaged = stored;
    // Flipping one bit after sealing is enough to make the sums disagree.
    damaged[60] ^= 1;
    FlashListBuild failed;
    ListImageFlashTable(damaged, mpbin::kDefaultRestoreConstant, true, "", 17, failed);
    EXPECT_EQ(failed.failure, "MP Bin Code Fail");
    EXPECT_TRUE(failed.clearMpBin);
    EXPECT_TRUE(failed.items.empty());

    // The whole build from a file: a single image holds no table; a missing file is an error.
    WriteFile("single.bin", [] {
        mpbin::ImageContents contents;
        const auto bytes =
            mpbin::SealFile(mpbin::BuildImage(contents), mpbin::kDefaultRestoreConstant);
        return std::string(bytes.begin(), bytes.end());
    }());
    FlashListSource source;
    source.imagePath = "single.bin";
    EXPECT_EQ(BuildFlashList(source, true, "").items, std::vector<std::string>{"Unknown"});
    source.imagePath = "missing.bin";
    const FlashListBuild missing = BuildFlashList(source, true, "");
    EXPECT_EQ(missing.failure, "Read MP Bin File Error!!!");
    // Even when the file cannot be read the list keeps its "Unknown" entry, so index 0 stays
    // valid.
    EXPECT_EQ(missing.items, std::vector<std::string>{"Unknown"});
    WriteFile("table.bin", std::string(stored.begin(), stored.end()));
    source.imagePath = "table.bin";
    // The three items are "Unknown" and both copies of the record. The filter's last byte is 00
    // where the record has 08, which the default length leaves out.
    EXPECT_EQ(BuildFlashList(source, false, "98 3C 98 B3 76 72 00").items.size(), 3u);
}

// Names are matched without regard to case, and a code past the end of its table gives an empty
// name or a capacity of 0 instead of failing.
TEST(FlashTables, NamesCodesAndCapacities) {
    EXPECT_EQ(GetFlashTypeCode("slc"), 11);
    EXPECT_EQ(GetFlashTypeCode("MLC_2K"), 5);
    EXPECT_EQ(GetFlashTypeName(9), "SLC_4K");
    EXPECT_EQ(GetFlashTypeName(12), "");
    EXPECT_EQ(GetMakerIndex("spectech"), 11);
    // An unknown maker gets 8, the same index as Micron, so the index alone does not show that the
    // name was recognised.
    EXPECT_EQ(GetMakerIndex("ACME"), 8);
    EXPECT_EQ(GetMakerName(0), "SamSung");
    EXPECT_EQ(GetMakerName(12), "");
    // The flag sets the direction: true turns megabytes into a code, false turns a code into
    // megabytes.
    EXPECT_EQ(MapCapacity(true, 8192), 15);
    EXPECT_EQ(MapCapacity(false, 29), 1179648);
    EXPECT_EQ(MapCapacity(false, 30), 0);
    EXPECT_EQ(FlashMakerNameByCode(0xB5), "SpecTech");
    EXPECT_EQ(FlashMakerNameByCode(0x2C), "Micron");
    EXPECT_FALSE(FlashMakerNameByCode(0x11).has_value());

    struct Capacity {
        int mb;
        const char* text;
        // Empty where no user size is defined for the capacity, as for 512 and 1179648.
        std::optional<int> userGB;
    };
    const std::vector<Capacity> capacities = {
        {1179648, "1TB", std::nullopt}, {8192, "8GB", 7},       {512, "512MB", std::nullopt},
        {1048576, "1TB", 960},          {540672, "528GB", 480}, {262144, "256GB", 240},
    };
    for (const Capacity& c : capacities) {
        // The size is shown in the largest unit it fills, without a fraction: 1179648 MB is 1152
        // GB and reads "1TB", while 540672 MB is exactly 528 GB.
        EXPECT_EQ(CapacityText(c.mb), c.text) << c.mb;
        EXPECT_EQ(UserSizeGB(c.mb), c.userGB) << c.mb;
    }
}

TEST(FlashTables, HexBytesAndIdComparison) {
    std::uint8_t bytes[7] = {};
    EXPECT_EQ(ParseHexBytes("2c 84 64 3c a5 00 00", bytes, 7), 7u);
    EXPECT_EQ(FlashIdText(bytes), "2c 84 64 3c a5 00 00");
    std::uint8_t one[7] = {};
    // The return value counts the bytes found in the text, not the room offered: one pair gives 1
    // although seven would fit.
    EXPECT_EQ(ParseHexBytes("ab", one, 7), 1u);
    EXPECT_EQ(one[0], 0xAB);
    // A pair that is not hexadecimal still takes its place and is counted. The array is reused on
    // purpose: its first byte held 0xAB, so 0 shows that it was overwritten.
    EXPECT_EQ(ParseHexBytes("zz 12", one, 2), 2u);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(one[1], 0x12);

    // Six bytes written as pairs with blanks between them take 6 * 2 + 5 = 17 characters, and
    // seven take 7 * 2 + 6 = 20.
    EXPECT_EQ(FlashIdCompareLength(0), 17u);
    EXPECT_EQ(FlashIdCompareLength(7), 20u);
    EXPECT_TRUE(FlashIdTextsMatch("2c 84 64 3c a5 00 00", "2C 84 64 3C A5 00 FF", 17));
    EXPECT_FALSE(FlashIdTextsMatch("2c 84 64 3c a5 00 00", "2C 84 64 3C A5 00 FF", 20));
    // A text that ends before the compared length does not match a longer one that starts with it.
    EXPECT_FALSE(FlashIdTextsMatch("2c 84", "2c 84 64", 17));
}

// The sample firmware images list their flash under the maker the sample configuration names
// for it (the maker of the ID's first byte), as the flash list shows it to the engineer, and
// their record is the sample configuration's flash: choosing it changes nothing the page saves.
TEST_F(FlashListTest, TheSampleImagesNameTheMakerOfTheSampleConfiguration) {
    const std::filesystem::path station = oxbend_test::SourceFolder() / "station";
    // The copy lets the lookups below use a path relative to the test's folder and leaves the
    // station's own file untouched.
    std::filesystem::copy_file(station / "param.ini", Root() / "sample.ini");
    const std::string maker =
        platform::GetProfileString(".\\sample.ini", "Flash Info", "Flh_MakeCode", "", 0);
    const std::string id = platform::GetProfileString(".\\sample.ini", "Flash Info", "Flh_ID", "", 0);
    ASSERT_EQ(maker, "Toshiba");
    EXPECT_EQ(FlashMakerNameByCode(0x98), maker);
    for (const char* image : {"FW/MP/OXBEND01M_MPA100.bin", "FW/RDT/OXBEND01R_RTA100.bin"}) {
        SCOPED_TRACE(image);
        std::ifstream file(station / image, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
        FlashListBuild build;
        ListImageFlashTable(bytes, mpbin::kDefaultRestoreConstant, true, "", 17, build);
        ASSERT_EQ(build.items.size(), 1u) << build.failure;
        EXPECT_EQ(build.items[0], maker + "-SIM-TLC16K-4096M-" + id);
        ASSERT_EQ(build.records.size(), 1u);
        const mpbin::FlashRecord& record = build.records[0];
        // Reads the expected value from the sample configuration each time, so the checks follow
        // that file instead of repeating its values.
        const auto sample = [](const char* section, const char* key) {
            return platform::GetProfileString(".\\sample.ini", section, key, "", 0);
        };
        EXPECT_EQ(GetFlashTypeName(record.type), sample("Flash Info", "Flh_Type"));
        // The record stores a capacity code, which must be turned back into megabytes before it
        // can be compared with the configured number.
        EXPECT_EQ(std::to_string(MapCapacity(false, record.capacityCode)),
                  sample("Flash Info", "Flh_Capacity"));
        EXPECT_EQ(std::to_string(record.flashNumber), sample("Flash Info", "Flh_Number"));
        EXPECT_EQ(record.mpBinType.substr(0, 4), sample("Flash Info", "Flh_MPBinType"));
        EXPECT_EQ(record.rdtBinType.substr(0, 4), sample("Flash Info", "Flh_RDTBinType"));
        // The two bad-block limits of one record are kept in different sections of the
        // configuration, "Options" and "RDT", and both have to agree with it.
        EXPECT_EQ(std::to_string(record.maxBadPercent), sample("Options", "Scan_MaxBadPercent"));
        EXPECT_EQ(std::to_string(record.rdtMaxBadPercent),
                  sample("RDT", "RDT_Plane_MaxBadBlkRatio_VL"));
    }
}

}  // namespace
