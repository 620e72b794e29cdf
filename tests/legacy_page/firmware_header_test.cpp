/*
 * Checks how a firmware file's header becomes the nine text lines of the legacy page, and what is
 * reported when it cannot. Images and containers are built and sealed in memory by the mpbin
 * functions, written to the fixture's folder and read back through ReadFirmwareHeader with the
 * same constant. One test skips the files and formats a hand-made header directly. The last one
 * covers where the configured file name comes from.
 */
#include "legacy_page/firmware_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_formats/mp_bin_format.h"
#include "legacy_dialog_fixture.h"

namespace {

using legacy_page_test::LegacyDialogTest;

constexpr std::uint8_t kConstant = mpbin::kDefaultRestoreConstant;

// The values make the expected lines easy to work out. 0x1234 shows as 4660 in decimal and as 1234
// in hex; 0x4600 bytes of 1 add up to 4600 hex, and 0x1000 bytes of 2 to 2000 hex. The time bytes
// are BCD, so 0x20, 0x18 reads as 2018.
mpbin::ImageContents Contents(const std::string& dash) {
    mpbin::ImageContents contents;
    contents.icType = 0x1234;
    contents.dashVersion = dash;
    contents.pramCode = std::vector<std::uint8_t>(0x4600, 0x01);
    contents.normalCode = std::vector<std::uint8_t>(0x1000, 0x02);
    contents.buildTime = {0x20, 0x18, 0x12, 0x25, 0x09, 0x30, 0x45};
    return contents;
}

// The nine lines of an image of Contents("SB").
const std::vector<std::string> kSBLines = {
    "BIN Build Time: 2018-1225-09:30:45\r",
    "Header Mark: PS\r",
    "IC Version: 4660SB\r",
    "IC Firmware Version: 1234\r",
    "PRAM Code Size= 0x00004600\r",
    "PRAM Code CHKSUM= 4600\r",
    "Flash Code Size= 0x00001000\r",
    "Flash Code CHKSUM= 2000\r",
    "Header Mark: 55aa\r",
};

// Returned as a string so that tests can cut it with substr and pass it to WriteFile.
std::string Stored(std::vector<std::uint8_t> restored) {
    const std::vector<std::uint8_t> stored = mpbin::SealFile(std::move(restored), kConstant);
    return std::string(stored.begin(), stored.end());
}

class FirmwareHeaderTest : public LegacyDialogTest {
protected:
    FirmwareHeaderRead Read(const std::string& name) const {
        return ReadFirmwareHeader(name, "C:\\", kConstant);
    }
    // The two images differ in their dash version, so lines that show SB prove that the first one
    // was read.
    std::string Container() const {
        return Stored(mpbin::BuildContainer({}, {{"MP01", mpbin::BuildImage(Contents("SB"))},
                                                 {"MP02", mpbin::BuildImage(Contents("QN"))}}));
    }
};

TEST_F(FirmwareHeaderTest, LinesOfACraftedHeader) {
    FirmwareHeaderBytes header{};
    header[0] = 'P';
    header[1] = 'S';
    // The high byte comes first: 0x14, 0x57 is 0x1457, shown as 5207 in decimal.
    header[2] = 0x14;
    header[3] = 0x57;
    header[21] = 'S';
    header[22] = 'B';
    // A BCD byte with a letter digit reads up to it; one that begins with a letter reads 0.
    const std::uint8_t time[] = {0x20, 0x2a, 0xb1, 0x01, 0x23, 0x59, 0x09};
    // The seven time bytes fill 503 to 509, right before the closing mark at 510. The year's two
    // bytes are read as one number: "202a" gives 202, shown as 0202. Month 0xb1 gives 00 and day
    // 0x01 gives 01.
    std::copy(std::begin(time), std::end(time), header.begin() + 503);
    header[510] = 0x55;
    header[511] = 0xAA;
    EXPECT_EQ(FirmwareHeaderLines(header),
              (std::vector<std::string>{"BIN Build Time: 0202-0001-23:59:09\r", "Header Mark: PS\r",
                                        "IC Version: 5207SB\r", "IC Firmware Version: 1457\r",
                                        "PRAM Code Size= 0x00000000\r", "PRAM Code CHKSUM= 0000\r",
                                        "Flash Code Size= 0x00000000\r",
                                        "Flash Code CHKSUM= 0000\r", "Header Mark: 55aa\r"}));
    // A zero character ends a line, as the window's text ends at it.
    header[0] = 0;
    // The 'S' and the closing "\r" behind the zero are lost as well.
    EXPECT_EQ(FirmwareHeaderLines(header)[1], "Header Mark: ");
}

TEST_F(FirmwareHeaderTest, AnImageFileAndTheFirstImageOfAContainer) {
    WriteFile("image.bin", Stored(mpbin::BuildImage(Contents("SB"))));
    WriteFile("container.bin", Container());
    for (const char* name : {"C:\\image.bin", "C:\\container.bin"}) {
        SCOPED_TRACE(name);
        const FirmwareHeaderRead read = Read(name);
        EXPECT_EQ(read.outcome, FirmwareHeaderRead::Outcome::kShown);
        EXPECT_EQ(read.lines, kSBLines);
        EXPECT_EQ(read.message, "");
    }
}

TEST_F(FirmwareHeaderTest, AFileNotFoundUnderItsNameIsTakenFromTheWorkFolder) {
    WriteFile("image.bin", Stored(mpbin::BuildImage(Contents("SB"))));
    EXPECT_EQ(Read("D:\\Elsewhere\\image.bin").lines, kSBLines);
    EXPECT_EQ(Read("C:\\none.bin").outcome, FirmwareHeaderRead::Outcome::kNoFile);
    // An empty name counts as no file and is not taken for the work folder itself.
    EXPECT_EQ(Read("").outcome, FirmwareHeaderRead::Outcome::kNoFile);
}

TEST_F(FirmwareHeaderTest, TruncatedFilesShowWhatTheyHoldOrSayWhyNot) {
    const std::string image = Stored(mpbin::BuildImage(Contents("SB")));
    const std::string container = Container();
    const std::string readFailed = "Read MP BIN Code Failed !!!";
    const struct {
        std::string bytes;
        FirmwareHeaderRead::Outcome outcome;
        std::string messageStart;  // or the ninth line when shown
    } cases[] = {
        {"", FirmwareHeaderRead::Outcome::kFailed, readFailed},
        // An image shorter than its header: zeros where it ends.
        {image.substr(0, 300), FirmwareHeaderRead::Outcome::kShown, "Header Mark: 0000\r"},
        {image.substr(0, 2), FirmwareHeaderRead::Outcome::kShown, "Header Mark: 0000\r"},
        // A container cut in its head, its directory, or its first image.
        {container.substr(0, 20), FirmwareHeaderRead::Outcome::kFailed, readFailed + "\n"},
        {container.substr(0, 60), FirmwareHeaderRead::Outcome::kFailed, readFailed + "\n"},
        {container.substr(0, 200), FirmwareHeaderRead::Outcome::kFailed, readFailed + "\n"},
        {container.substr(0, container.size() - 1), FirmwareHeaderRead::Outcome::kFailed,
         readFailed + "\n"},
        // Neither form.
        {std::string(600, 'x'), FirmwareHeaderRead::Outcome::kFailed, readFailed + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        WriteFile("cut.bin", c.bytes);
        const FirmwareHeaderRead read = Read("C:\\cut.bin");
        EXPECT_EQ(read.outcome, c.outcome);
        if (c.outcome == FirmwareHeaderRead::Outcome::kShown) {
            // Stops the test before lines[8] could be read out of range.
            ASSERT_EQ(read.lines.size(), 9u);
            EXPECT_EQ(read.lines[8], c.messageStart);
        } else {
            EXPECT_TRUE(read.lines.empty());
            // The message box's text, followed by the reason when the file is no image.
            EXPECT_EQ(read.message.substr(0, c.messageStart.size()), c.messageStart);
            // A trailing "\n" in the expected text means that a reason must follow it. The empty
            // file's text has none, so there the message must end exactly with it.
            EXPECT_EQ(read.message.size() > c.messageStart.size(), c.messageStart.back() == '\n')
                << read.message;
        }
    }
}

TEST_F(FirmwareHeaderTest, TheConfiguredFileOnlyForABR6120Controller) {
    // The trailing blanks in the setting are trimmed from the result.
    SetParam("Device Info", "ISP_MPBINCode", ".\\FW\\MP\\image.bin  ");
    EXPECT_EQ(LegacyMPBinFileName(true), ".\\FW\\MP\\image.bin");
    // With false the name is empty even though the setting is present.
    EXPECT_EQ(LegacyMPBinFileName(false), "");
}

}  // namespace
