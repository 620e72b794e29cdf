/*
 * Validates a firmware image file for a picker or before a write, and reports the first failure as
 * message text. The path-taking entry points read the whole file and hand its bytes to the entry
 * points that take bytes. There RestoreAndLocate restores the buffer in place, compares the byte
 * sum and yields one span per image; then each span goes through the image checks until one fails.
 * Restoring has to come first, because the sum, the marks and the headers are all read from the
 * restored bytes. Inner steps that return a string signal success with an empty one.
 */
#include "set_param/mp_bin_check.h"

#include <cstring>

#include "file_formats/mp_bin_format.h"
#include "platform/file_system.h"
#include "platform/text.h"

namespace mpbin_check {
namespace {

constexpr char kFileNamePrefix[] = "15002";

// The texts of one caller: the pickers and the check before a write differ only in these.
struct Texts {
    const char* open;
    const char* size;
    const char* read;  // also any number that reaches past the file
    const char* sum;
    const char* vendor;  // with the path when it holds a %s
};

// The tables are function statics holding string literals, so the returned reference stays valid
// for the whole run. Any role other than kMP gets the burn-in texts.
const Texts& TextsOf(ImageRole role) {
    static const Texts mp{"Open MP Binary File Failed !!\nMP BIN File: %s",
                          "File Size of MP BIN Code = 0 !!!\nMP BIN File: %s",
                          "Read MP BIN Code Failed !!!\nMP BIN File: %s\nNot Security CTL",
                          "MP Bin Code Fail", "Read MP BIN Code Failed !!!\n"};
    static const Texts burnIn{"Open BurnIn Binary File Failed !!\nMP BIN File: %s",
                              "File Size of BurnIn BIN Code = 0 !!!\nMP BIN File: %s",
                              "Read BurnIn BIN Code Failed !!!\nBurnIn BIN File: %s",
                              "MP Bin Code Fail!!",
                              "Read BurnIn BIN Code Failed !!!\nBurnIn BIN File: %s"};
    return role == ImageRole::kMP ? mp : burnIn;
}

// The MP picker's texts with one difference: the vendor slot takes the read text, so a wrong maker
// name is reported with the path here, while the MP picker's vendor text has none.
const Texts& SaveTexts() {
    static const Texts texts{TextsOf(ImageRole::kMP).open, TextsOf(ImageRole::kMP).size,
                             TextsOf(ImageRole::kMP).read, TextsOf(ImageRole::kMP).sum,
                             TextsOf(ImageRole::kMP).read};
    return texts;
}

// Takes the result by value and changes only ok and message, so sizes already stored in it survive
// into the failed result. Callers that pass {} report no sizes.
CheckResult Fail(CheckResult result, std::string message) {
    result.ok = false;
    result.message = std::move(message);
    return result;
}

// A text without %s comes back unchanged, which lets the vendor slot hold either kind of text and
// the callers treat both alike.
std::string WithPath(const char* format, const std::string& path) {
    return std::strstr(format, "%s") == nullptr ? std::string(format)
                                                : platform::Format(format, path.c_str());
}

// Opens and reads the whole file; an empty message when it was read.
std::string ReadFile(const std::string& path, const Texts& texts,
                     std::vector<std::uint8_t>& bytes) {
    platform::ReadOnlyFile file;
    if (!file.Open(path)) {
        return WithPath(texts.open, path);
    }
    std::uint64_t size = 0;
    if (!file.Size(size)) {
        return WithPath(texts.size, path);
    }
    // Tested before the cast to size_t and the allocation, so both work on a bounded number
    // instead of whatever size was reported.
    if (size > mpbin::kLargestFile) {
        return WithPath(texts.read, path);
    }
    bytes.assign(static_cast<std::size_t>(size), 0);
    std::size_t total = 0;
    // One Read may deliver less than asked for, so each round continues at total. A round that
    // delivers nothing ends the loop, which would otherwise never finish on a file shorter than
    // its reported size.
    while (total < bytes.size()) {
        std::size_t got = 0;
        if (!file.Read(bytes.data() + total, bytes.size() - total, got) || got == 0) {
            break;
        }
        total += got;
    }
    // A size of 0 never enters the loop and ends here as well. When some bytes arrived but not
    // all, the rest of the buffer keeps the zeros from assign and goes into the byte sum with the
    // others.
    if (total == 0) {
        return WithPath(texts.read, path);
    }
    return "";
}

// Restores the bytes and checks the byte sum and the form; the images' spans on success.
std::string RestoreAndLocate(std::vector<std::uint8_t>& bytes, const std::string& path,
                             const Texts& texts, std::uint8_t constant,
                             std::vector<mpbin::ImageSpan>& spans) {
    // Guards the read of the sum field. The memcmp further down reads bytes 8 to 13 with no length
    // test but this one, so it relies on kSumEnd being at least 14.
    if (bytes.size() < mpbin::kSumEnd) {
        return WithPath(texts.read, path);
    }
    mpbin::RestoreBytes(bytes.data(), bytes.size(), constant);
    if (mpbin::ReadByteSumField(bytes.data()) !=
        mpbin::ComputeByteSum(bytes.data(), bytes.size())) {
        return texts.sum;
    }
    // A file starting with "PS" is a single image that spans the whole buffer. Any other file must
    // be a container: the maker name at offset 8, then a list of images whose spans
    // ListContainerImages fills in.
    if (bytes[0] == 'P' && bytes[1] == 'S') {
        spans = {{0, bytes.size()}};
        return "";
    }
    if (std::memcmp(bytes.data() + 8, mpbin::kMakerName, 6) != 0) {
        return WithPath(texts.vendor, path);
    }
    // Filled by ListContainerImages but not shown: the user gets the read text with the path.
    std::string why;
    if (!mpbin::ListContainerImages(bytes.data(), bytes.size(), spans, why)) {
        return WithPath(texts.read, path);
    }
    return "";
}

// The checks of one image in a picker.
CheckResult CheckPickedImage(ImageRole role, const std::uint8_t* image, std::size_t length,
                             const std::string& path, const CheckFlags& flags, CheckResult result) {
    // Besides guarding the header read, this keeps the subtraction for afterHeader from wrapping
    // below zero.
    if (length < mpbin::kHeaderSize) {
        return Fail(result, WithPath(TextsOf(role).read, path));
    }
    const mpbin::ImageHeader header = mpbin::ReadImageHeader(image);
    // Only the MP role needs the 55 AA tail here; a burn-in image goes on without it and has its
    // own mark test next.
    if (role == ImageRole::kMP && (header.tail[0] != 0x55 || header.tail[1] != 0xAA)) {
        return Fail(result, platform::Format("Invalid Header(Don't matched 55AA) !!!\n%c%c-%x%x",
                                             header.mark[0], header.mark[1], header.tail[0],
                                             header.tail[1]));
    }
    if (role == ImageRole::kBurnIn && flags.isBR6120 && !header.rdtMark) {
        return Fail(result,
                    platform::Format("Invalid BIN Header(%c%c%c) !!!\nMust Mark RDT",
                                     header.rdtBytes[0], header.rdtBytes[1], header.rdtBytes[2]));
    }
    // Stored before the size and sum checks so that a failed result still carries them. With
    // several images in a container, each one overwrites the sizes of the one before.
    result.sizesRead = true;
    result.pramSize = header.pramSize;
    result.normalSize = header.normalSize;
    // In 64 bits: two sizes whose 32-bit sum wraps would pass and send the sums past the image.
    const std::uint64_t codes = std::uint64_t{header.pramSize} + header.normalSize;
    const std::uint64_t afterHeader = length - mpbin::kHeaderSize;
    // A burn-in image may be one header size longer than its header and codes. With code sizes 300
    // and 700, both roles accept 1000 bytes after the header, and burn-in also accepts 1000 plus
    // kHeaderSize. The length test comes first in the condition so that the unsigned subtraction
    // cannot wrap. In both forms the code is read from right behind the first header.
    const bool longForm = role == ImageRole::kBurnIn && length >= 2 * mpbin::kHeaderSize &&
                          codes == length - 2 * mpbin::kHeaderSize;
    if (codes != afterHeader && !longForm) {
        return Fail(result, platform::Format("Check File Size NOT matched: %ld != %ld+%ld !!!\n",
                                             static_cast<long>(afterHeader),
                                             static_cast<long>(header.pramSize),
                                             static_cast<long>(header.normalSize)));
    }
    // From here on both code sizes together are known to fit behind the header, so neither sum
    // reads past the image. Moving a sum above the size check would lose that.
    const std::uint8_t* pram = image + mpbin::kHeaderSize;
    const std::uint16_t pramSum = mpbin::ByteSum16(pram, header.pramSize);
    if (pramSum != header.pramSum) {
        const char* format = role == ImageRole::kMP
                                 ? "PRAM Code CHKSUM NOT matched (%04x-%04x) !!!\n"
                                 : "BurnIn FW CHKSUM NOT matched (%04x-%04x) !!!\n";
        return Fail(result, platform::Format(format, pramSum, header.pramSum));
    }
    // The normal code follows the PRAM code without a gap: with a pramSize of 300 it starts 300
    // bytes after the header.
    const std::uint16_t normalSum = mpbin::ByteSum16(pram + header.pramSize, header.normalSize);
    if (normalSum != header.normalSum) {
        return Fail(result, platform::Format("Normal Code CHKSUM NOT matched (%04x-%04x) !!!\n",
                                             normalSum, header.normalSum));
    }
    if (role == ImageRole::kMP && flags.ultraMLC && header.versionLetter != 'U') {
        return Fail(result, platform::Format("Load Bin File NOT UltraMLC FW (%c) !!!\n",
                                             header.versionLetter));
    }
    return result;
}

// The checks of one image before a write.
std::string CheckSavedImage(const std::uint8_t* image, std::size_t length, const std::string& path,
                            bool isBR6120) {
    if (length < mpbin::kHeaderSize) {
        return WithPath(SaveTexts().read, path);
    }
    const mpbin::ImageHeader header = mpbin::ReadImageHeader(image);
    if (header.tail[0] != 0x55 || header.tail[1] != 0xAA) {
        return platform::Format("Invalid Header(Don't matched 55AA) !!!\n%c%c-%x%x", header.mark[0],
                                header.mark[1], header.tail[0], header.tail[1]);
    }
    if (isBR6120 && header.icType != mpbin::kIcType) {
        return platform::Format("IC Type on Header NOT %d (%d) !!!\n",
                                static_cast<int>(mpbin::kIcType), static_cast<int>(header.icType));
    }
    return "";
}

}  // namespace

// A name shorter than the six-character prefix is compared whole and fails. "15002T1.bin" passes
// for burn-in and fails for MP.
bool FileNameMatches(std::string_view fileName, ImageRole role) {
    const std::string prefix =
        platform::Format(role == ImageRole::kMP ? "%sC" : "%sT", kFileNamePrefix);
    return fileName.substr(0, prefix.size()) == prefix;
}

std::string FileNameMessage(const std::string& path) {
    return platform::Format("File Name is not correct !!\nMP BIN File: %s", path.c_str());
}

// The path goes on to CheckPickedBytes only for use in messages; the file is not opened a second
// time.
CheckResult CheckPickedFile(ImageRole role, const std::string& path, const CheckFlags& flags,
                            std::uint8_t restoreConstant) {
    std::vector<std::uint8_t> bytes;
    std::string failure = ReadFile(path, TextsOf(role), bytes);
    if (!failure.empty()) {
        return Fail({}, std::move(failure));
    }
    return CheckPickedBytes(role, std::move(bytes), path, flags, restoreConstant);
}

CheckResult CheckPickedBytes(ImageRole role, std::vector<std::uint8_t> stored,
                             const std::string& path, const CheckFlags& flags,
                             std::uint8_t restoreConstant) {
    std::vector<mpbin::ImageSpan> spans;
    std::string failure = RestoreAndLocate(stored, path, TextsOf(role), restoreConstant, spans);
    if (!failure.empty()) {
        return Fail({}, std::move(failure));
    }
    CheckResult result;
    // Starts as true because CheckPickedImage changes ok only through Fail. Feeding the result
    // back in for each span carries the sizes along.
    result.ok = true;
    for (const mpbin::ImageSpan& span : spans) {
        result =
            CheckPickedImage(role, stored.data() + span.offset, span.length, path, flags, result);
        if (!result.ok) {
            return result;
        }
    }
    return result;
}

CheckResult CheckMpFileForSave(const std::string& path, bool isBR6120,
                               std::uint8_t restoreConstant) {
    std::vector<std::uint8_t> bytes;
    std::string failure = ReadFile(path, SaveTexts(), bytes);
    if (!failure.empty()) {
        return Fail({}, std::move(failure));
    }
    return CheckMpBytesForSave(std::move(bytes), path, isBR6120, restoreConstant);
}

CheckResult CheckMpBytesForSave(std::vector<std::uint8_t> stored, const std::string& path,
                                bool isBR6120, std::uint8_t restoreConstant) {
    std::vector<mpbin::ImageSpan> spans;
    std::string failure = RestoreAndLocate(stored, path, SaveTexts(), restoreConstant, spans);
    // The failure test in the loop condition does two jobs: it skips the loop when restoring or
    // locating failed, and it stops at the first image that fails.
    for (std::size_t i = 0; failure.empty() && i < spans.size(); ++i) {
        failure = CheckSavedImage(stored.data() + spans[i].offset, spans[i].length, path, isBR6120);
    }
    if (!failure.empty()) {
        return Fail({}, std::move(failure));
    }
    CheckResult result;
    result.ok = true;
    return result;
}

}  // namespace mpbin_check
