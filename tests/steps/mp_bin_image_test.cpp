/*
 * Follows a firmware file from its packed form to the image in the device's buffer. The first
 * tests exercise the format helpers alone: the byte restore, the sums and the restore constant.
 * The fixture tests then build a file in memory, seal it, store it in the station folder and load
 * it with a request that names the step. A load finds the file, restores it, checks its byte sum,
 * picks one image if the file is a container, and checks that image's header. Each stage fails
 * with its own number, and the letter before it depends on the step, as in S_F05 and S_C06.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "file_formats/mp_bin_format.h"
#include "steps/mp_bin_load.h"
#include "steps_fixture.h"
#include "support/source_tree_helpers.h"
#include "support/station_folder_fixture.h"

namespace {

using steps_test::SmallImageContents;
using steps_test::StepsTest;

// The files are sealed with the same value LoadRestoreConstant falls back to, so no setting has to
// be written for packing and loading to match.
constexpr std::uint8_t kConstant = mpbin::kDefaultRestoreConstant;

// Packs one image without a container directory. Sealing comes last because it scrambles the bytes
// and stores their sum; a change made afterwards breaks that sum.
std::vector<std::uint8_t> SingleFile(const mpbin::ImageContents& contents) {
    return mpbin::SealFile(mpbin::BuildImage(contents), kConstant);
}

// Writes the high byte first, so 0x10000000 becomes 10 00 00 00. There is no bounds check: the
// caller must leave four bytes from `at` on.
void PutBe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Restores stored bytes, lets `edit` change them, and seals them again (a correct byte sum).
template <class Edit>
std::vector<std::uint8_t> Edited(std::vector<std::uint8_t> stored, Edit&& edit) {
    // Restoring is its own inverse, so this call undoes the one made by sealing and `edit` sees
    // plain bytes. `stored` is a copy, which lets one sealed container serve for several damaged
    // variants.
    mpbin::RestoreBytes(stored.data(), stored.size(), kConstant);
    edit(stored);
    return mpbin::SealFile(std::move(stored), kConstant);
}

class MPBinImageTest : public StepsTest {
protected:
    void SetUp() override {
        StepsTest::SetUp();
        StartBench();
        // In the station folder this path is the file FW/MP/image.bin that Store writes, so both
        // names must change together.
        SetParam("Device Info", "ISP_MPBINCode", "C:\\FW\\MP\\image.bin");
    }
    void Store(const std::vector<std::uint8_t>& bytes) { WriteBytesFile("FW/MP/image.bin", bytes); }
    bool Load(const MPBinLoad& request) { return m_Device->LoadMPBinImage(request); }
};

TEST(MPBinFormat, RestoreIsItsOwnInverseAndDependsOnPosition) {
    // Zero input makes the output show the value applied at each position. The 600 bytes run past
    // the position wrap at 256 and again at 512.
    std::vector<std::uint8_t> bytes(600, 0x00);
    mpbin::RestoreBytes(bytes.data(), bytes.size(), 0x5A);
    EXPECT_EQ(bytes[0], 0x5A);
    EXPECT_EQ(bytes[1], 0x5B);
    EXPECT_EQ(bytes[256], 0x5A);  // position 256 counts as 0
    mpbin::RestoreBytes(bytes.data(), bytes.size(), 0x5A);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(600, 0x00));
}

TEST(MPBinFormat, ByteSumFieldSkipsItsOwnDigitsAndAcceptsLeadingZeros) {
    std::vector<std::uint8_t> bytes(100, 1);
    // The 13 digits at bytes 35-47 do not count towards the sum: 100 bytes of 1 less those 13 give
    // 87. Without that rule, writing the sum would change it.
    mpbin::WriteByteSumField(bytes.data(), bytes.size());
    EXPECT_EQ(std::string(bytes.begin() + 35, bytes.begin() + 48), "0000000000087");
    EXPECT_EQ(mpbin::ReadByteSumField(bytes.data()), 87u);
    // The field reads like a C number: leading blanks and a plus sign are accepted, and reading
    // stops at the first character that is not a digit.
    std::memcpy(bytes.data() + 35, "  +87xxxxxxxx", 13);
    EXPECT_EQ(mpbin::ReadByteSumField(bytes.data()), 87u);
    // A minus sign must not be dropped, or this field would pass as 87.
    std::memcpy(bytes.data() + 35, "-000000000087", 13);
    EXPECT_NE(mpbin::ReadByteSumField(bytes.data()), 87u);
}

TEST(MPBinFormat, WordSumsWrapAtSixteenBits) {
    const std::vector<std::uint8_t> bytes(300, 0xFF);
    // 300 times 255 is 76500, which leaves 10964 after the wrap at 65536.
    EXPECT_EQ(mpbin::ByteSum16(bytes.data(), bytes.size()), (300u * 255u) & 0xFFFF);
}

TEST(MPBinFormat, RestoreConstantIsASettingWithADefault) {
    oxbend_test::StationFolder folder(true);
    EXPECT_EQ(mpbin::LoadRestoreConstant(".\\s.ini"), mpbin::kDefaultRestoreConstant);
    // Hex and decimal are both accepted. A number that does not fit a byte gives the default
    // instead of being cut down: 256 would otherwise become 0 and -1 would become 255.
    for (const auto& [text, value] :
         std::vector<std::pair<std::string, int>>{{"0x33", 0x33},
                                                  {"200", 200},
                                                  {"256", mpbin::kDefaultRestoreConstant},
                                                  {"-1", mpbin::kDefaultRestoreConstant},
                                                  {"zz", mpbin::kDefaultRestoreConstant}}) {
        platform::WriteProfileString(".\\s.ini", "Global_Setting", "MPBinRestoreConstant", text);
        EXPECT_EQ(mpbin::LoadRestoreConstant(".\\s.ini"), value) << text;
    }
}

TEST_F(MPBinImageTest, PackedSingleImageRestoresPassesItsSumAndFillsTheSizes) {
    const mpbin::ImageContents contents = SmallImageContents(3);
    // The unsealed image is the reference for the compare below, since a load leaves restored
    // bytes in the buffer.
    const std::vector<std::uint8_t> image = mpbin::BuildImage(contents);
    Store(SingleFile(contents));
    SetParam("Flash Info", "Flh_MPBinType", "ZZZZ");  // never read for a single image
    ASSERT_TRUE(Load(MPBinLoad::ForFlashProgramming(MPBinLoad::Firmware::kMP, "")))
        << m_Device->m_ErrorMessage;
    EXPECT_EQ(m_Device->m_MPBinImageSize, image.size());
    EXPECT_EQ(m_Device->m_PramSize, contents.pramCode.size());
    EXPECT_EQ(m_Device->m_NormalSize, contents.normalCode.size());
    // The header's bytes 35-47 carry the file's sum; the rest is the image as built.
    EXPECT_EQ(0, std::memcmp(m_Device->m_PageBuffer1 + 48, image.data() + 48, image.size() - 48));
    const std::string report = Report();
    EXPECT_NE(report.find("   C:\\FW\\MP\\image.bin \r\n"), std::string::npos);
    // That line names the type chosen from a container, so its absence shows that no type was
    // chosen here.
    EXPECT_EQ(report.find("New Bin Type"), std::string::npos);
}

TEST_F(MPBinImageTest, ContainerPicksTheFirstEntryOfTheBinTypeWithCaseSignificant) {
    const auto first = mpbin::BuildImage(SmallImageContents(10));
    const auto second = mpbin::BuildImage(SmallImageContents(20));
    const auto third = mpbin::BuildImage(SmallImageContents(30));
    mpbin::FlashRecord record;
    record.flashId = {0x98, 0x3C, 0x98, 0xB3, 0x76, 0x72, 0x08};
    record.mpBinType = "AB";
    // Two entries share the type AB. The load must stop at the first of them, so `second` is
    // expected and `third` must not appear.
    Store(mpbin::SealFile(
        mpbin::BuildContainer({record}, {{"ab", first}, {"AB", second}, {"AB", third}}),
        kConstant));
    struct Row {
        const char* binType;
        bool loads;
        const std::vector<std::uint8_t>* image;
    };
    for (const Row& row :
         std::vector<Row>{{"AB", true, &second}, {"ab", true, &first}, {"Ab", false, nullptr}}) {
        SetParam("Flash Info", "Flh_MPBinType", row.binType);
        const bool loaded = Load(MPBinLoad::ForFlashVerify());
        ASSERT_EQ(loaded, row.loads) << row.binType;
        if (loaded) {
            // The whole image is compared, header included: in a container the file's sum sits in
            // the container's own head, so the image header stays as built.
            EXPECT_EQ(0,
                      std::memcmp(m_Device->m_PageBuffer1, row.image->data(), row.image->size()));
        } else {
            // An unknown type has no error of its own. The load goes on to the header check, which
            // finds no 55AA mark.
            EXPECT_EQ(m_Device->m_ErrorCode, "S_F06");
            EXPECT_EQ(m_Device->m_ErrorMessage,
                      "BINHeaderCheck: Invalid Header(Don't have 55AA) !!!");
        }
    }
    // The card-information load may take the bin type from the drive's flash ID, read from the
    // drive and found in the container's flash table.
    SetParam("Flash Info", "Flh_MPBinType", "ab");
    ASSERT_TRUE(Load(MPBinLoad::ForCardInfo("C:\\FW\\MP\\image.bin", "", true)))
        << m_Device->m_ErrorMessage;
    EXPECT_EQ(0, std::memcmp(m_Device->m_PageBuffer1, second.data(), second.size()));
    EXPECT_EQ(m_Device->m_FlashIdText, "98 3c 98 b3 76 72 08");

    // A drive whose flash the table does not list gets no bin type: the header check refuses.
    StartBench(sim::BenchMode::Tester, [](sim::SlotConfig& slot) {
        // Eight bytes are set but the text below shows seven, so the last one is not part of the
        // ID text.
        slot.drive.flashId = {0x2C, 0x84, 0x64, 0x54, 0xA9, 0x00, 0x00, 0x00};
    });
    EXPECT_FALSE(Load(MPBinLoad::ForCardInfo("C:\\FW\\MP\\image.bin", "", true)));
    EXPECT_EQ(m_Device->m_ErrorCode, "S_C06");
    // The ID text is filled in even though the load failed, so it can still be shown for an
    // unlisted flash.
    EXPECT_EQ(m_Device->m_FlashIdText, "2c 84 64 54 a9 00 00");
}

TEST_F(MPBinImageTest, DirectoryTypeEndsAtAZeroByte) {
    const auto image = mpbin::BuildImage(SmallImageContents(4));
    // The explicit length 4 keeps the two zero bytes in the type; a plain literal would end at AB
    // and test nothing about them.
    Store(
        mpbin::SealFile(mpbin::BuildContainer({}, {{std::string("AB\0\0", 4), image}}), kConstant));
    SetParam("Flash Info", "Flh_MPBinType", "AB");
    EXPECT_TRUE(Load(MPBinLoad::ForFlashVerify())) << m_Device->m_ErrorMessage;
}

TEST_F(MPBinImageTest, SecondBinTypeFollowsTheCeLimit) {
    const auto mp = mpbin::BuildImage(SmallImageContents(1));
    const auto second = mpbin::BuildImage(SmallImageContents(2));
    Store(mpbin::SealFile(mpbin::BuildContainer({}, {{"MP01", mp}, {"MP02", second}}), kConstant));
    SetParam("Flash Info", "Flh_MPBinType", "MP01");
    SetParam("Flash Info", "Flash2ndMPBinType", "MP02");
    struct Row {
        const char* limit;
        std::uint32_t ces;
        const char* expected;
    };
    // The second type is used up to and including the limit: 8 CEs with limit 8 take MP02, 9 take
    // MP01. Limits of 0 and 17 leave the main type in place, and a CE count of 0 is within a limit
    // of 4.
    for (const Row& row : std::vector<Row>{{"8", 8, "MP02"},
                                           {"8", 9, "MP01"},
                                           {"0", 8, "MP01"},
                                           {"17", 8, "MP01"},
                                           {"4", 0, "MP02"}}) {
        SetParam("Flash Info", "Flash2ndBinCELimit", row.limit);
        m_Device->m_CECount = row.ces;
        ASSERT_TRUE(Load(MPBinLoad::ForFlashProgramming(MPBinLoad::Firmware::kMP, "")));
        EXPECT_NE(Report().rfind(std::string("New Bin Type = ") + row.expected), std::string::npos)
            << row.limit << " " << row.ces;
    }
    // An override replaces the chosen type.
    ASSERT_TRUE(Load(MPBinLoad::ForFlashProgramming(MPBinLoad::Firmware::kMP, "MP01")));
    EXPECT_EQ(0, std::memcmp(m_Device->m_PageBuffer1, mp.data(), mp.size()));
}

TEST_F(MPBinImageTest, HeaderCheckMessagesInTheirOrder) {
    struct Row {
        const char* name;
        void (*edit)(std::vector<std::uint8_t>&);
        std::int32_t mode;
        bool rdt;
        const char* message;  // nullptr: passes
    };
    // The mode decides which code sums count. Mode 0 reports a changed PRAM byte; mode 1 lets that
    // pass but reports a changed normal code; mode 4 lets both pass. The size row adds one byte to
    // 512 + 18432, which gives the 18945 in its message.
    const std::vector<Row> rows = {
        {"no 55AA", [](auto& b) { b[511] = 0; }, 1, false,
         "BINHeaderCheck: Invalid Header(Don't have 55AA) !!!"},
        {"not RDT", [](auto&) {}, 1, true, "BINHeaderCheck: NOT RDT FW.(Byte-97~99) !!!"},
        {"IC type",
         [](auto& b) {
             // Bytes 2-3 hold the IC type, high byte first, and the message prints it in decimal:
             // 0x1458 is 5208.
             b[2] = 0x14;
             b[3] = 0x58;
         },
         1, false, "BINHeaderCheck: IC Type on Header NOT correct -(5208) !!!"},
        {"dash sb",
         [](auto& b) {
             // Bytes 21-22 hold the dash version, and case does not matter: "sb" passes as SB,
             // while the next row's SC is refused.
             b[21] = 's';
             b[22] = 'b';
         },
         1, false, nullptr},
        {"dash SC", [](auto& b) { b[22] = 'C'; }, 1, false,
         "BINHeaderCheck: IC dash ver. on Header NOT SB -(SC) !!!"},
        {"size", [](auto& b) { b.push_back(0); }, 1, false,
         "Check File Size NOT matched: 18945 != 18432+512 !!!\n"},
        {"pram sum", [](auto& b) { b[600] ^= 1; }, 0, false,
         "BINHeaderCheck: PRAM Code CHKSUM NOT matched (0629-062a) !!!"},
        {"pram sum, mode 1", [](auto& b) { b[600] ^= 1; }, 1, false, nullptr},
        {"normal sum", [](auto& b) { b.back() ^= 0x10; }, 1, false, nullptr},
        {"mode 4",
         [](auto& b) {
             // Both code areas are changed at once, so this row passes only if neither sum is
             // checked.
             b[600] ^= 1;
             b.back() ^= 1;
         },
         4, false, nullptr},
    };
    for (const Row& row : rows) {
        mpbin::ImageContents contents = SmallImageContents(0, 512);
        contents.normalCode.assign(512, 0);
        // A single non-zero byte makes the normal code's sum 0x0010. The "normal sum" row flips
        // that same bit, which brings the sum to 0 and gives the 0010-0000 in the message.
        contents.normalCode[511] = 0x10;
        std::vector<std::uint8_t> image = mpbin::BuildImage(contents);
        row.edit(image);
        if (row.rdt) {
            // Sets just the first of the three mark bytes 97-99, so the check has to refuse an
            // incomplete mark.
            image[97] = 'R';
        }
        const bool passed = m_Device->BINHeaderCheck(
            image.data(), static_cast<std::uint32_t>(image.size()), row.mode, row.rdt);
        // This row's null message does not mean a pass, so it is judged here and skips the general
        // compare below.
        if (row.message == nullptr && std::string(row.name) == "normal sum") {
            // Mode 1 checks the normal code: the changed last byte shows.
            EXPECT_FALSE(passed);
            EXPECT_EQ(m_Device->m_ErrorMessage,
                      "BINHeaderCheck: Normal Code CHKSUM NOT matched (0010-0000) !!!");
            continue;
        }
        EXPECT_EQ(passed, row.message == nullptr) << row.name;
        if (row.message != nullptr) {
            // A direct call has no load request behind it, so the code keeps an x where a load
            // puts its step's letter, as in S_F06 or S_C06.
            EXPECT_EQ(m_Device->m_ErrorCode, "S_x06") << row.name;
            EXPECT_EQ(m_Device->m_ErrorMessage, row.message) << row.name;
        }
    }
}

TEST_F(MPBinImageTest, SizesAreStoredEvenWhenTheSizeCheckFailsAndNeverWrap) {
    std::vector<std::uint8_t> image = mpbin::BuildImage(SmallImageContents(0, 512));
    // PRAM size 0xFFFFFF00 and a normal size that wraps the 32-bit sum to the true total.
    const std::uint32_t pram = 0xFFFFFF00u;
    // Unsigned subtraction wraps on purpose. With 18432 bytes after the header, normal is 18688,
    // and 0xFFFFFF00 + 18688 comes back to 18432 in 32 bits. A 32-bit size check would accept
    // that.
    const std::uint32_t normal = static_cast<std::uint32_t>(image.size() - 512) - pram;
    // The header keeps the PRAM size at bytes 7-10 and the normal size at 14-17, high byte first.
    PutBe32(image, 7, pram);
    PutBe32(image, 14, normal);
    EXPECT_FALSE(
        m_Device->BINHeaderCheck(image.data(), static_cast<std::uint32_t>(image.size()), 0, false));
    // The sizes are stored before they are checked, so after a false return they may be nonsense
    // and must not be used as lengths.
    EXPECT_EQ(m_Device->m_PramSize, pram);
    EXPECT_EQ(m_Device->m_NormalSize, normal);
    EXPECT_EQ(m_Device->m_ErrorMessage.rfind("Check File Size NOT matched", 0), 0u);
}

TEST_F(MPBinImageTest, DamagedFilesFailCleanlyWithTheirOwnIds) {
    const std::vector<std::uint8_t> good = SingleFile(SmallImageContents(5));
    const std::vector<std::uint8_t> container = mpbin::SealFile(
        mpbin::BuildContainer({}, {{"MP01", mpbin::BuildImage(SmallImageContents(6))}}), kConstant);
    // Matches the container's one entry, so the two span rows get as far as that entry's offset
    // and length.
    SetParam("Flash Info", "Flh_MPBinType", "MP01");
    struct Row {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* code;
        const char* messageStart;
    };
    std::vector<std::uint8_t> badSum = good;
    // The sum skips its own field, so the computed sum stays right and only the stored one is off.
    badSum[40] ^= 0x01;  // one digit of the stored sum
    // The Edited rows carry a correct byte sum, so they get past that check and must be caught by
    // the range checks. Counts sit at bytes 0 and 4. With no flash records the first directory
    // entry starts at 48, its length at +8 and its offset at +12. A length of 47 is one byte short
    // of the 48-byte head.
    const std::vector<Row> rows = {
        {"empty", {}, "S_F04", "Read MP BIN File fail: Byte=0."},
        {"short", std::vector<std::uint8_t>(good.begin(), good.begin() + 20), "S_F04",
         "Read MP BIN File fail: 20 bytes, shorter than the 48-byte head."},
        {"bad sum", badSum, "S_F05", "MP Bin Code Fail!"},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 100), "S_F05",
         "MP Bin Code Fail!"},
        {"lying image count", Edited(container, [](auto& b) { PutBe32(b, 0, 0x10000000); }),
         "S_F04",
         "Read MP BIN File fail: 0 flash records and 268435456 directory entries reach beyond"},
        {"lying record count", Edited(container, [](auto& b) { PutBe32(b, 4, 0xFFFFFFFF); }),
         "S_F04", "Read MP BIN File fail: 4294967295 flash records"},
        {"span past the end", Edited(container, [](auto& b) { PutBe32(b, 48 + 12, 0xFFFFFF00); }),
         "S_F04", "Read MP BIN File fail: image MP01 (offset 4294967040"},
        {"span length below 48", Edited(container, [](auto& b) { PutBe32(b, 48 + 8, 47); }),
         "S_F04", "Read MP BIN File fail: image MP01"},
    };
    for (const Row& row : rows) {
        Store(row.file);
        // Overwritten for each row, because several rows share a code and a leftover from the row
        // before could pass for a new one.
        m_Device->m_ErrorCode = "stale";
        EXPECT_FALSE(Load(MPBinLoad::ForFlashVerify())) << row.name;
        EXPECT_EQ(m_Device->m_ErrorCode, row.code) << row.name;
        // rfind with position 0 tests for a prefix, so a row need not spell out the whole message.
        EXPECT_EQ(m_Device->m_ErrorMessage.rfind(row.messageStart, 0), 0u)
            << row.name << ": " << m_Device->m_ErrorMessage;
    }
    // Each failure wrote its block to the report.
    EXPECT_NE(Report().find("MP Bin Code Fail!"), std::string::npos);
}

TEST_F(MPBinImageTest, ImageLargerThanTheImageBufferIsRefused) {
    mpbin::ImageContents contents = SmallImageContents(7, 2 * 1024 * 1024);
    Store(SingleFile(contents));
    EXPECT_FALSE(Load(MPBinLoad::ForFlashVerify()));
    EXPECT_EQ(m_Device->m_ErrorCode, "S_F04");
    // The microcode step's own buffer takes any size.
    std::vector<std::uint8_t> own;
    EXPECT_TRUE(Load(MPBinLoad::ForMicrocode(own))) << m_Device->m_ErrorMessage;
    EXPECT_EQ(own.size(), mpbin::BuildImage(contents).size());
}

TEST_F(MPBinImageTest, MissingFileTriesBothPathsWithTheStepsMessages) {
    // The two trailing blanks are deliberate: the paths in the message below appear without them.
    SetParam("Device Info", "ISP_MPBINCode", "D:\\Elsewhere\\image.bin  ");
    ASSERT_FALSE(Load(MPBinLoad::ForFlashProgramming(MPBinLoad::Firmware::kMP, "")));
    EXPECT_EQ(m_Device->m_ErrorCode, "S_F01");
    EXPECT_EQ(m_Device->m_ErrorMessage,
              "Create MP BIN File handle Failed: INVALID_HANDLE_VALUE. ErrorCode : 2 \r\n"
              "     D:\\Elsewhere\\image.bin\r\n     C:\\image.bin");
    const std::string report = Report();
    const std::size_t first = report.find("ISPFlash, retry Create BIN File handle!!");
    ASSERT_NE(first, std::string::npos);
    // One retry line is written for each of the two paths, so a second one must follow the first.
    EXPECT_NE(report.find("ISPFlash, retry Create BIN File handle!!", first + 1),
              std::string::npos);

    // The second candidate is the file name in the working folder.
    WriteBytesFile("image.bin", SingleFile(SmallImageContents(1)));
    EXPECT_TRUE(Load(MPBinLoad::ForFlashVerify())) << m_Device->m_ErrorMessage;

    // A new name is needed, because image.bin now lies in the working folder and the second path
    // would find it.
    SetParam("Device Info", "ISP_MPBINCode", "D:\\none.bin");
    EXPECT_FALSE(Load(MPBinLoad::ForPramProgramming(MPBinLoad::Firmware::kMP)));
    EXPECT_EQ(m_Device->m_ErrorCode, "S_C01");
    EXPECT_FALSE(Load(MPBinLoad::ForFlashVerify()));
    // The verify step reports the same failure without the system error number and the paths that
    // the programming step adds.
    EXPECT_EQ(m_Device->m_ErrorMessage, "Create MP BIN File handle Failed: INVALID_HANDLE_VALUE.");
}

TEST_F(MPBinImageTest, SumFailureOfTheProgrammingStepShowsItsBoxFirst) {
    std::vector<std::uint8_t> file = SingleFile(SmallImageContents(2));
    // Byte 45 lies in the stored sum field, so the file fails its sum check while its image is
    // unchanged.
    file[45] ^= 0x02;
    Store(file);
    EXPECT_FALSE(Load(MPBinLoad::ForFlashProgramming(MPBinLoad::Firmware::kMP, "")));
    // The programming step opens a box for a bad sum, and its text lacks the exclamation mark of
    // the verify step's message.
    EXPECT_EQ(m_MessageBoxes.Texts(), std::vector<std::string>{"MP Bin Code Fail"});
    EXPECT_EQ(m_Device->m_ErrorMessage, "MP Bin Code Fail");
    EXPECT_EQ(m_Device->m_ErrorCode, "S_F05");
}

TEST_F(MPBinImageTest, RdtFirmwareComesFromItsOwnKeyAndMustBeRdt) {
    mpbin::ImageContents contents = SmallImageContents(9);
    WriteBytesFile("FW/RDT/mp.bin", SingleFile(contents));
    // The two files differ in this flag alone, so the refusal below comes from the missing RDT
    // mark. No file is stored under the MP key here, so a load that used that key would fail.
    contents.rdtFirmware = true;
    WriteBytesFile("FW/RDT/rdt.bin", SingleFile(contents));
    SetParam("Device Info", "ISP_RDTBINCode", "C:\\FW\\RDT\\mp.bin");
    EXPECT_FALSE(Load(MPBinLoad::ForPramProgramming(MPBinLoad::Firmware::kRDT)));
    EXPECT_EQ(m_Device->m_ErrorCode, "S_C06");
    EXPECT_EQ(m_Device->m_ErrorMessage, "BINHeaderCheck: NOT RDT FW.(Byte-97~99) !!!");
    SetParam("Device Info", "ISP_RDTBINCode", "C:\\FW\\RDT\\rdt.bin");
    EXPECT_TRUE(Load(MPBinLoad::ForPramProgramming(MPBinLoad::Firmware::kRDT)))
        << m_Device->m_ErrorMessage;
}

}  // namespace

namespace {

// Derives straight from StepsTest, since these tests bring their own firmware folder and image
// paths.
class SampleImagesTest : public steps_test::StepsTest {};

// The images committed to the sample station's firmware folder, as the packer made them.
TEST_F(SampleImagesTest, CommittedImagesLoadWithTheirBinTypes) {
    const std::filesystem::path fw = oxbend_test::SourceFolder() / "station" / "FW";
    std::filesystem::create_directories(Root() / "FW");
    // The loads run on a copy in the test's own root, which leaves the source tree as it is.
    std::filesystem::copy(fw, Root() / "FW", std::filesystem::copy_options::recursive);
    StartBench();
    SetParam("Flash Info", "Flh_MPBinType", "MP01");
    SetParam("Flash Info", "Flh_RDTBinType", "RT01");
    SetParam("Device Info", "ISP_RDTBINCode", ".\\FW\\RDT\\OXBEND01R_RTA100.bin");
    // Each image is loaded for both the PRAM step and the flash step, since the two requests have
    // their own settings and error codes.
    for (const char* file : {".\\FW\\MP\\OXBEND01M_MPA100.bin", ".\\FW\\MP\\OXBEND01S_SGA100.bin"}) {
        SetParam("Device Info", "ISP_MPBINCode", file);
        EXPECT_TRUE(
            m_Device->LoadMPBinImage(MPBinLoad::ForPramProgramming(MPBinLoad::Firmware::kMP)))
            << file << ": " << m_Device->m_ErrorMessage;
        EXPECT_TRUE(
            m_Device->LoadMPBinImage(MPBinLoad::ForFlashProgramming(MPBinLoad::Firmware::kMP, "")))
            << file << ": " << m_Device->m_ErrorMessage;
    }
    EXPECT_TRUE(m_Device->LoadMPBinImage(MPBinLoad::ForPramProgramming(MPBinLoad::Firmware::kRDT)))
        << m_Device->m_ErrorMessage;
    // The RDT load takes its type from this key. Changing it alone turns the file that just loaded
    // into a refused one, so there is no fallback to another entry.
    SetParam("Flash Info", "Flh_RDTBinType", "MP01");
    EXPECT_FALSE(
        m_Device->LoadMPBinImage(MPBinLoad::ForPramProgramming(MPBinLoad::Firmware::kRDT)));
}

}  // namespace
