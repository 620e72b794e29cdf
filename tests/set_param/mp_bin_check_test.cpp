// The Set Param page's firmware image checks on images made with the image packer's functions:
// each check's message, in the order the checks run.
#include "set_param/mp_bin_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "file_formats/mp_bin_format.h"
#include "support/station_folder_fixture.h"

namespace {

using mpbin_check::ImageRole;

// Sealed writes images with this constant and the checks are handed the same one. The two have to
// agree for an image to be restored to the bytes it was built from.
constexpr std::uint8_t kConstant = mpbin::kDefaultRestoreConstant;

// Gives the code a varied pattern instead of zeros. The step of 7 is odd, so 256 neighbouring
// bytes take each byte value once before the pattern repeats; Code(1024, 3) starts 3, 10, 17.
std::vector<std::uint8_t> Code(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> code(size);
    for (std::size_t i = 0; i < size; ++i) {
        code[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
    return code;
}

// A restored single image ("PS") with 1024 bytes of PRAM code and 2048 of normal code.
std::vector<std::uint8_t> PlainImage(const std::string& version = "A1000", bool rdt = false) {
    mpbin::ImageContents contents;
    contents.firmwareVersion = version;
    contents.rdtFirmware = rdt;
    // The tests patch by index and rely on this layout: a 512-byte header, PRAM code at 512 to
    // 1535, then normal code from 1536. A change of these sizes changes the numbers in the
    // expected messages too.
    contents.pramCode = Code(1024, 3);
    contents.normalCode = Code(2048, 5);
    return mpbin::BuildImage(contents);
}

// Stores the high byte first, so 0x10000000 becomes 10 00 00 00. The four bytes from `at` must
// already exist, because operator[] does not check or grow the vector.
void PutBe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// Takes the image by value, so a test that passes a named image keeps its restored bytes and can
// seal them again. A patch made before this call is covered by the byte sum; one made afterwards
// breaks it.
std::vector<std::uint8_t> Sealed(std::vector<std::uint8_t> restored) {
    return mpbin::SealFile(std::move(restored), kConstant);
}

// The image under test goes in as the first entry, with an undamaged one behind it. Patches to the
// result therefore hit the container's own fields, not the header of an image.
std::vector<std::uint8_t> Container(std::vector<std::uint8_t> image) {
    return mpbin::BuildContainer({}, {{"MP01", std::move(image)}, {"MP02", PlainImage()}});
}

struct Case {
    const char* name;
    // A function, so each file is built when its case runs and a patch made for one case cannot
    // reach another.
    std::function<std::vector<std::uint8_t>()> stored;  // the file as stored
    ImageRole role;
    // As the cases use them, the first flag asks for the Ultra-MLC letter and the second for the
    // RDT mark.
    mpbin_check::CheckFlags flags;
    std::string message;  // empty: passes
};

class ImageCheckTest : public oxbend_test::StationFolderTest {
protected:
    // Each case overwrites the same file, which is why the expected messages can name 15002C.bin.
    // Burn-in cases use it too, although FileNameMatches refuses that name for their role: the
    // content checks run without regard to the prefix.
    mpbin_check::CheckResult CheckFile(const Case& c) {
        const std::vector<std::uint8_t> bytes = c.stored();
        WriteFile("15002C.bin", std::string(bytes.begin(), bytes.end()));
        return mpbin_check::CheckPickedFile(c.role, "15002C.bin", c.flags, kConstant);
    }
};

TEST_F(ImageCheckTest, EachPickerCheckGivesItsMessage) {
    const auto image = [] { return Sealed(PlainImage()); };
    const std::vector<Case> cases = {
        {"good single image", image, ImageRole::kMP, {}, ""},
        {"good container", [] { return Sealed(Container(PlainImage())); }, ImageRole::kMP, {}, ""},
        {"empty file",
         [] { return std::vector<std::uint8_t>{}; },
         ImageRole::kMP,
         {},
         "Read MP BIN Code Failed !!!\nMP BIN File: 15002C.bin\nNot Security CTL"},
        {"empty burn-in file",
         [] { return std::vector<std::uint8_t>{}; },
         ImageRole::kBurnIn,
         {},
         "Read BurnIn BIN Code Failed !!!\nBurnIn BIN File: 15002C.bin"},
        {"shorter than the byte sum",
         [] { return std::vector<std::uint8_t>(40, 1); },
         ImageRole::kMP,
         {},
         "Read MP BIN Code Failed !!!\nMP BIN File: 15002C.bin\nNot Security CTL"},
        {"byte sum",
         [] {
             auto bytes = Sealed(PlainImage());
             // Flipped after sealing, so the stored sum still belongs to the old bytes and the
             // byte sum is the check that stops the file.
             bytes[600] ^= 1;
             return bytes;
         },
         ImageRole::kMP,
         {},
         "MP Bin Code Fail"},
        {"burn-in byte sum",
         [] {
             auto bytes = Sealed(PlainImage());
             bytes[600] ^= 1;
             return bytes;
         },
         ImageRole::kBurnIn,
         {},
         "MP Bin Code Fail!!"},
        {"vendor",
         [] {
             auto restored = Container(PlainImage());
             // Patched before sealing, so the byte sum agrees and the file gets as far as the
             // vendor check.
             restored[8] = 'X';
             return Sealed(restored);
         },
         ImageRole::kMP,
         {},
         "Read MP BIN Code Failed !!!\n"},
        {"burn-in vendor",
         [] {
             auto restored = Container(PlainImage());
             // The same damage as in the MP case, but the burn-in message goes on to name the
             // file.
             restored[8] = 'X';
             return Sealed(restored);
         },
         ImageRole::kBurnIn,
         {},
         "Read BurnIn BIN Code Failed !!!\nBurnIn BIN File: 15002C.bin"},
        {"directory past the file",
         [] {
             auto restored = Container(PlainImage());
             // The container's first four bytes place its directory; this value is 268435456, far
             // beyond the few kilobytes of the file.
             PutBe32(restored, 0, 0x10000000);
             return Sealed(restored);
         },
         ImageRole::kMP,
         {},
         "Read MP BIN Code Failed !!!\nMP BIN File: 15002C.bin\nNot Security CTL"},
        {"image past the file",
         [] {
             auto restored = Container(PlainImage());
             // A length that would look harmless if the end were computed in 32 bits: an image at
             // offset 512 would end at 512 + 4294967280, which wraps to 496.
             PutBe32(restored, 48 + 8, 0xFFFFFFF0);  // first entry's length
             return Sealed(restored);
         },
         ImageRole::kMP,
         {},
         "Read MP BIN Code Failed !!!\nMP BIN File: 15002C.bin\nNot Security CTL"},
        {"image shorter than its header",
         [] {
             // Begins with the letters of a single image but stops at 300 bytes, before the mark
             // at 510 and 511 that a later check reads.
             std::vector<std::uint8_t> restored(300, 0);
             restored[0] = 'P';
             restored[1] = 'S';
             return Sealed(restored);
         },
         ImageRole::kMP,
         {},
         "Read MP BIN Code Failed !!!\nMP BIN File: 15002C.bin\nNot Security CTL"},
        {"55 AA",
         [] {
             auto restored = PlainImage();
             // The message shows the image's first two letters and then bytes 510 and 511 in hex,
             // hence PS-55ab.
             restored[511] = 0xAB;
             return Sealed(restored);
         },
         ImageRole::kMP,
         {},
         "Invalid Header(Don't matched 55AA) !!!\nPS-55ab"},
        {"sizes",
         [] {
             auto restored = PlainImage();
             // Offset 7 holds the PRAM size. The sizes now add up to 3048 against 3072 bytes of
             // code, and this is reported before any code sum is compared.
             PutBe32(restored, 7, 1000);
             return Sealed(restored);
         },
         ImageRole::kMP,
         {},
         "Check File Size NOT matched: 3072 != 1000+2048 !!!\n"},
        {"sizes that wrap in 32 bits",
         [] {
             auto restored = PlainImage();
             PutBe32(restored, 7, 0xFFFFFFFF);
             // 4294967295 + 3073 is 4294970368, which wraps to exactly 3072 in 32 bits. Only a
             // wider sum sees that the sizes do not fit.
             PutBe32(restored, 14, 3073);
             return Sealed(restored);
         },
         ImageRole::kMP,
         {},
         "Check File Size NOT matched: 3072 != 4294967295+3073 !!!\n"},
        {"Ultra-MLC letter",
         [] { return Sealed(PlainImage("u1000")); },
         ImageRole::kMP,
         {true, false},
         "Load Bin File NOT UltraMLC FW (u) !!!\n"},
        {"Ultra-MLC letter off",
         [] { return Sealed(PlainImage("u1000")); },
         ImageRole::kMP,
         {false, false},
         ""},
        {"Ultra-MLC image",
         [] { return Sealed(PlainImage("U1000")); },
         ImageRole::kMP,
         {true, false},
         ""},
        {"burn-in without RDT mark",
         [] {
             auto restored = PlainImage();
             // Three bytes without the terminating zero, so the byte after the mark stays as it
             // was. The message quotes these three.
             std::memcpy(restored.data() + 97, "XYZ", 3);
             return Sealed(restored);
         },
         ImageRole::kBurnIn,
         {false, true},
         "Invalid BIN Header(XYZ) !!!\nMust Mark RDT"},
        {"burn-in with RDT mark",
         [] { return Sealed(PlainImage("A1000", true)); },
         ImageRole::kBurnIn,
         {false, true},
         ""},
        {"burn-in without 55 AA",
         [] {
             auto restored = PlainImage("A1000", true);
             // The same kind of damage fails an MP image; the burn-in role passes it because the
             // 55 AA mark is not required there.
             restored[510] = 0;
             return Sealed(restored);
         },
         ImageRole::kBurnIn,
         {false, true},
         ""},
        {"burn-in of the 1024-byte form",
         [] {
             auto restored = PlainImage("A1000", true);
             // The 512 extra bytes make 3584 behind the header against sizes of 3072. The burn-in
             // role accepts this form, while the next case shows the MP role refusing it.
             restored.resize(restored.size() + 512, 0x77);
             return Sealed(restored);
         },
         ImageRole::kBurnIn,
         {false, true},
         ""},
        {"MP image of the 1024-byte form",
         [] {
             auto restored = PlainImage();
             restored.resize(restored.size() + 512, 0x77);
             return Sealed(restored);
         },
         ImageRole::kMP,
         {},
         "Check File Size NOT matched: 3584 != 1024+2048 !!!\n"},
    };
    for (const Case& c : cases) {
        const mpbin_check::CheckResult result = CheckFile(c);
        EXPECT_EQ(result.ok, c.message.empty()) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
    }
}

TEST_F(ImageCheckTest, CodeSumMessagesNameTheComputedAndTheStoredSum) {
    auto restored = PlainImage();
    // Reads a 16-bit sum, high byte first. It captures the image by reference, so both sums must
    // be fetched before the patches below.
    const auto stored = [&restored](std::size_t at) {
        return static_cast<unsigned>(restored[at] << 8 | restored[at + 1]);
    };
    const unsigned pramSum = stored(11);
    const unsigned normalSum = stored(18);
    // Byte 88 of the PRAM pattern is 3 + 88 * 7 = 619, or 107 in eight bits. It becomes 108
    // without wrapping, so the computed sum is exactly one above the stored one. Patching before
    // Sealed lets the file past the byte sum.
    restored[600] = static_cast<std::uint8_t>(restored[600] + 1);  // in the PRAM code
    auto mp = mpbin_check::CheckPickedBytes(ImageRole::kMP, Sealed(restored), "f", {}, kConstant);
    char expected[80];
    std::snprintf(expected, sizeof expected, "PRAM Code CHKSUM NOT matched (%04x-%04x) !!!\n",
                  (pramSum + 1) & 0xFFFF, pramSum);
    EXPECT_EQ(mp.message, expected);
    // The sizes are filled in even though the check failed, since they are read before the code
    // sums are compared.
    EXPECT_TRUE(mp.sizesRead);
    EXPECT_EQ(mp.pramSize, 1024u);
    EXPECT_EQ(mp.normalSize, 2048u);
    auto burnIn =
        mpbin_check::CheckPickedBytes(ImageRole::kBurnIn, Sealed(restored), "f", {}, kConstant);
    std::snprintf(expected, sizeof expected, "BurnIn FW CHKSUM NOT matched (%04x-%04x) !!!\n",
                  (pramSum + 1) & 0xFFFF, pramSum);
    EXPECT_EQ(burnIn.message, expected);

    restored = PlainImage();
    // Byte 10 of the normal code goes from 75 to 77, so only the second sum is off, by 2. The
    // fresh image makes sure the PRAM sum agrees again and does not stop the check first.
    restored[512 + 1024 + 10] = static_cast<std::uint8_t>(restored[512 + 1024 + 10] + 2);
    for (const ImageRole role : {ImageRole::kMP, ImageRole::kBurnIn}) {
        const auto result =
            mpbin_check::CheckPickedBytes(role, Sealed(restored), "f", {}, kConstant);
        std::snprintf(expected, sizeof expected, "Normal Code CHKSUM NOT matched (%04x-%04x) !!!\n",
                      (normalSum + 2) & 0xFFFF, normalSum);
        EXPECT_EQ(result.message, expected);
    }
    // The check before a write does not look at the code sums.
    EXPECT_TRUE(mpbin_check::CheckMpBytesForSave(Sealed(restored), "f", true, kConstant).ok);
}

TEST_F(ImageCheckTest, TheCheckBeforeAWriteLooksAtTheMarkAndTheIcType) {
    auto otherIc = PlainImage();
    // Bytes 2 and 3 hold the IC type, high byte first: 0x04D2 is 4 * 256 + 210 = 1234, which the
    // message prints in decimal.
    otherIc[2] = 0x04;
    otherIc[3] = 0xD2;  // 1234
    struct SaveCase {
        const char* name;
        std::vector<std::uint8_t> stored;
        // Switches the IC type check on; without it the same foreign image passes.
        bool isBR6120;
        std::string message;
    };
    auto noMark = PlainImage();
    noMark[510] = 0x12;
    auto badVendor = Container(PlainImage());
    // One letter further into the vendor text than the picker cases. This check answers with the
    // file name and "Not Security CTL", where the picker's MP message stops after its first line.
    badVendor[9] = 'x';
    const std::vector<SaveCase> cases = {
        {"good", Sealed(PlainImage()), true, ""},
        {"IC type", Sealed(otherIc), true, "IC Type on Header NOT 5207 (1234) !!!\n"},
        {"IC type without BR6120", Sealed(otherIc), false, ""},
        {"55 AA", Sealed(noMark), true, "Invalid Header(Don't matched 55AA) !!!\nPS-12aa"},
        {"vendor", Sealed(badVendor), true,
         "Read MP BIN Code Failed !!!\nMP BIN File: f\nNot Security CTL"},
        {"container", Sealed(Container(PlainImage())), true, ""},
    };
    for (const SaveCase& c : cases) {
        const auto result = mpbin_check::CheckMpBytesForSave(c.stored, "f", c.isBR6120, kConstant);
        EXPECT_EQ(result.message, c.message) << c.name;
        EXPECT_EQ(result.ok, c.message.empty()) << c.name;
    }
    // No test step writes missing.bin, so the file cannot be opened and the check reports that
    // instead of an empty image.
    EXPECT_EQ(mpbin_check::CheckMpFileForSave("missing.bin", true, kConstant).message,
              "Open MP Binary File Failed !!\nMP BIN File: missing.bin");
    EXPECT_EQ(
        mpbin_check::CheckPickedFile(ImageRole::kBurnIn, "missing.bin", {}, kConstant).message,
        "Open BurnIn Binary File Failed !!\nMP BIN File: missing.bin");
}

// The sixth character tells the roles apart, C for MP and T for burn-in, and whatever follows it
// is free. A name shorter than the prefix, such as "1500", is a plain mismatch.
TEST(ImageFileName, ThePrefixStandsFirstAndKeepsItsCase) {
    struct NameCase {
        const char* name;
        ImageRole role;
        bool matches;
    };
    const std::vector<NameCase> cases = {
        {"15002C.bin", ImageRole::kMP, true},      {"15002CXYZ_any.bin", ImageRole::kMP, true},
        {"X15002C.bin", ImageRole::kMP, false},    {"15002c.bin", ImageRole::kMP, false},
        {"15002T.bin", ImageRole::kMP, false},     {"15002T1.bin", ImageRole::kBurnIn, true},
        {"15002C.bin", ImageRole::kBurnIn, false}, {"1500", ImageRole::kMP, false},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(mpbin_check::FileNameMatches(c.name, c.role), c.matches) << c.name;
    }
    EXPECT_EQ(mpbin_check::FileNameMessage("C:\\FW\\a.bin"),
              "File Name is not correct !!\nMP BIN File: C:\\FW\\a.bin");
}

}  // namespace
