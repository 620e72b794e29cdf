/*
 * Reads the header of a firmware file and turns it into the lines the summary page shows.
 * ReadFirmwareHeader opens the file, restores a copy of its first bytes and shows them directly
 * when they begin with the image mark. Otherwise the bytes go on, still as stored, to
 * FirstContainerImage, which reads the rest, restores everything and picks the first image. Both
 * ways end in Shown, which hands a header of fixed size to FirmwareHeaderLines, while errors come
 * back as a message through Failed.
 */
#include "legacy_page/firmware_header.h"

#include <cstring>

#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "platform/file_system.h"
#include "platform/text.h"

namespace {

constexpr std::size_t kFileNameChars = 255;
constexpr char kReadFailed[] = "Read MP BIN Code Failed !!!";

// A line as the window's text takes it: it ends at its first zero character.
std::string LineText(std::string formatted) {
    // Header bytes printed as characters may be zero. With the marks 'P' and 0 the line becomes
    // "Header Mark: P" and loses its carriage return as well.
    formatted.resize(std::strlen(formatted.c_str()));
    return formatted;
}

// The bytes as lowercase hexadecimal digits, in file order.
std::string HexDigits(const std::uint8_t* bytes, std::size_t count) {
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) {
        digits += platform::Format("%02x", bytes[i]);
    }
    return digits;
}

// BCD digits read as a decimal number: up to the first digit that is not 0-9.
int BcdValue(const std::uint8_t* bytes, std::size_t count) {
    const std::string digits = HexDigits(bytes, count);
    // The bytes 0x20 0x24 give the digits "2024" and the number 2024; 0x1f gives "1f", cut to "1".
    // When no letter is found, substr takes the whole text.
    return platform::TextToInt(digits.substr(0, digits.find_first_not_of("0123456789")));
}

std::string LastNameComponent(const std::string& path) {
    // D:\fw\a.bin gives a.bin; a path that ends in a backslash gives an empty name.
    const std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads up to `count` more bytes onto the end of `bytes`.
void ReadMore(platform::ReadOnlyFile& file, std::vector<std::uint8_t>& bytes, std::size_t count) {
    const std::size_t start = bytes.size();
    // The vector is grown first so that the file can be read straight into it, in several turns if
    // a read returns less than asked. It is then cut to what arrived. An error and the end of the
    // file look alike here: the caller just finds fewer bytes.
    bytes.resize(start + count);
    std::size_t total = 0;
    std::size_t got = 0;
    while (total < count && file.Read(bytes.data() + start + total, count - total, got) &&
           got > 0) {
        total += got;
    }
    bytes.resize(start + total);
}

FirmwareHeaderRead Failed(std::string message) {
    FirmwareHeaderRead read;
    read.outcome = FirmwareHeaderRead::Outcome::kFailed;
    read.message = std::move(message);
    return read;
}

FirmwareHeaderRead Shown(const std::uint8_t* image, std::size_t length) {
    FirmwareHeaderBytes header{};
    // The copy is limited on both sides: a long image gives only its header, and a short one
    // leaves the zeros set above.
    std::memcpy(header.data(), image, std::min(length, header.size()));
    FirmwareHeaderRead read;
    read.outcome = FirmwareHeaderRead::Outcome::kShown;
    read.lines = FirmwareHeaderLines(header);
    return read;
}

// The first image of a container whose first bytes lie, as stored, in `bytes`: the rest of the
// file is read, everything restored, and the image shown once its numbers lie inside the file.
FirmwareHeaderRead FirstContainerImage(platform::ReadOnlyFile& file, std::uint64_t fileSize,
                                       std::vector<std::uint8_t>& bytes,
                                       std::uint8_t restoreConstant) {
    // Tested before the rest is read and before the size is narrowed to size_t, so this limit also
    // bounds the memory used.
    if (fileSize > mpbin::kLargestFile) {
        return Failed(std::string(kReadFailed) + "\nthe file is too large for a firmware file");
    }
    if (fileSize > bytes.size()) {
        // Continues where the caller's read stopped, so the file position must not be moved in
        // between.
        ReadMore(file, bytes, static_cast<std::size_t>(fileSize) - bytes.size());
    }
    mpbin::RestoreBytes(bytes.data(), bytes.size(), restoreConstant);
    const std::size_t makerLength = std::strlen(mpbin::kMakerName);
    // The length test has to come first, since the comparison reads from byte 8 on.
    if (bytes.size() < mpbin::kSumEnd ||
        std::memcmp(bytes.data() + 8, mpbin::kMakerName, makerLength) != 0) {
        return Failed(std::string(kReadFailed) + "\nneither an image nor a container of images");
    }
    std::vector<mpbin::ImageSpan> spans;
    std::string why;
    if (!mpbin::ListContainerImages(bytes.data(), bytes.size(), spans, why)) {
        return Failed(std::string(kReadFailed) + "\n" + why);
    }
    if (spans.empty()) {
        return Failed(std::string(kReadFailed) + "\nthe container holds no image");
    }
    // The check for an empty list above is what allows front() here.
    return Shown(bytes.data() + spans.front().offset, spans.front().length);
}

}  // namespace

// Works with fixed offsets up to byte 511, so the header must hold at least 512 bytes. The build
// time is seven BCD bytes from 503 on: two for the year, then one each for month, day, hour,
// minute and second.
std::vector<std::string> FirmwareHeaderLines(const FirmwareHeaderBytes& header) {
    const std::uint8_t* h = header.data();
    // High byte first: 0x12 0x34 gives 0x1234, printed in decimal as 4660 in the IC Version line,
    // while the IC Firmware Version line shows the same two bytes as 1234.
    const int icType = h[2] << 8 | h[3];
    return {
        LineText(platform::Format("BIN Build Time: %04d-%02d%02d-%02d:%02d:%02d\r",
                                  BcdValue(h + 503, 2), BcdValue(h + 505, 1), BcdValue(h + 506, 1),
                                  BcdValue(h + 507, 1), BcdValue(h + 508, 1),
                                  BcdValue(h + 509, 1))),
        LineText(platform::Format("Header Mark: %c%c\r", h[0], h[1])),
        LineText(platform::Format("IC Version: %d%c%c\r", icType, h[21], h[22])),
        // The firmware version characters lie elsewhere; the line has always shown the IC type.
        LineText(platform::Format("IC Firmware Version: %s\r", HexDigits(h + 2, 2).c_str())),
        LineText(platform::Format("PRAM Code Size= 0x%s\r", HexDigits(h + 7, 4).c_str())),
        LineText(platform::Format("PRAM Code CHKSUM= %s\r", HexDigits(h + 11, 2).c_str())),
        LineText(platform::Format("Flash Code Size= 0x%s\r", HexDigits(h + 14, 4).c_str())),
        LineText(platform::Format("Flash Code CHKSUM= %s\r", HexDigits(h + 18, 2).c_str())),
        LineText(platform::Format("Header Mark: %02x%02x\r", h[510], h[511])),
    };
}

std::string LegacyMPBinFileName(bool isBR6120) {
    if (!isBR6120) {
        // ReadFirmwareHeader answers an empty name with kNoFile, so for other controllers the page
        // shows no header and no error.
        return "";
    }
    return platform::TrimRight(
        ReadIniText(kDefaultParamIniPath, param_ini::kISPMPBinCode, kFileNameChars));
}

FirmwareHeaderRead ReadFirmwareHeader(const std::string& fileName, const std::string& workFolder,
                                      std::uint8_t restoreConstant) {
    platform::ReadOnlyFile file;
    // The second attempt joins workFolder and the file name as they stand, so workFolder must end
    // in a backslash.
    if (fileName.empty() ||
        (!file.Open(fileName) && !file.Open(workFolder + LastNameComponent(fileName)))) {
        // A default result means kNoFile, with no lines and no message.
        return {};
    }
    std::uint64_t fileSize = 0;
    if (!file.Size(fileSize)) {
        return Failed(platform::Format("Failed !! MP BIN Code Filesize(%d) =0 ", -1));
    }
    std::vector<std::uint8_t> bytes;
    ReadMore(file, bytes, mpbin::kHeaderSize);
    // An empty file ends here, as does one whose first read fails.
    if (bytes.empty()) {
        return Failed(kReadFailed);
    }
    // Restored in a copy, because FirstContainerImage restores the whole file from its first byte
    // and needs these bytes as stored.
    std::vector<std::uint8_t> head = bytes;
    mpbin::RestoreBytes(head.data(), head.size(), restoreConstant);
    // The size test protects the two index accesses; a file shorter than a full header is still
    // shown, filled up with zeros.
    if (head.size() >= 2 && head[0] == 'P' && head[1] == 'S') {
        return Shown(head.data(), head.size());
    }
    return FirstContainerImage(file, fileSize, bytes, restoreConstant);
}
