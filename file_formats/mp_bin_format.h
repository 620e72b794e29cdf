// The MP BIN firmware image file: its stored (scrambled) form, the byte-sum field, the single and
// container layouts and the firmware image header. One definition for the station's loader, the
// tests' images and the image packer (tools/mpbin_pack).
//
// Stored form: byte i of the file is (restored byte XOR restore constant) XOR (i mod 256); the
// transform is its own inverse. The restore constant is a station setting
// (mptool_setting::kMPBinRestoreConstant); a value that is not a byte gives the default.
//
// Byte sum: bytes 35-47 hold 13 decimal digits, the unsigned 32-bit sum of every other byte of
// the restored file.
//
// Layouts (restored bytes, big-endian numbers): a file beginning "PS" is one image. Any other
// file is a container: image count (0-3), flash-record count (4-7), maker "Velmor" (8-13), the
// byte sum (35-47), the flash records (48, 64 bytes each), then the image directory (16 bytes an
// entry: bin type 0-3, span length 8-11, span offset 12-15). An entry's image is the span length
// - 48 bytes at span offset + 48.
//
// Image: a 512-byte header, the PRAM code, the normal code. The PRAM code begins with a
// 16384-byte seed block whose section table (7 entries: load address, length, little-endian)
// places the sections that follow it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"

namespace mpbin {

inline constexpr std::uint8_t kDefaultRestoreConstant =
    static_cast<std::uint8_t>(mptool_setting::kMPBinRestoreConstant.number);

// The restore constant of the station settings file (or of `settingsFile`).
std::uint8_t LoadRestoreConstant();
std::uint8_t LoadRestoreConstant(const std::string& settingsFile);

// Restores (or scrambles: the same transform) `size` bytes that start at file position 0.
void RestoreBytes(std::uint8_t* bytes, std::size_t size, std::uint8_t constant);

// Byte-sum field.
inline constexpr std::size_t kSumOffset = 35;
inline constexpr std::size_t kSumDigits = 13;
inline constexpr std::size_t kSumEnd = kSumOffset + kSumDigits;  // 48: the smallest file
// Sum of bytes 0-34 and 48 to the end, unsigned 32-bit; bytes past `size` count as nothing.
std::uint32_t ComputeByteSum(const std::uint8_t* bytes, std::size_t size);
// The number the 13 digit characters give, read as atol reads them (leading blanks and a sign,
// then digits up to the first other character); requires size >= 48. A negative number gives
// UINT64_MAX, so only a field naming the 32-bit sum itself ever equals it.
std::uint64_t ReadByteSumField(const std::uint8_t* bytes);
// Writes the sum of the file as 13 zero-padded digits; requires size >= 48.
void WriteByteSumField(std::uint8_t* bytes, std::size_t size);

// 16-bit byte sum: the byte values added modulo 65536.
std::uint16_t ByteSum16(const std::uint8_t* bytes, std::size_t count);

// A firmware file holds a few images of at most 2 MB each; anything far larger is not one.
inline constexpr std::uint64_t kLargestFile = 256ull * 1024 * 1024;

// Image header.
inline constexpr std::size_t kHeaderSize = 512;
inline constexpr std::uint16_t kIcType = 5207;
inline constexpr std::size_t kSeedBlockSize = 16384;
inline constexpr int kPramSections = 7;  // 0-5 program RAM, 6 ICCM/DCCM

// Container records.
inline constexpr std::size_t kFlashRecordSize = 64;
inline constexpr std::size_t kDirectoryEntrySize = 16;
inline constexpr std::size_t kSpanSkip = 48;
inline constexpr char kMakerName[] = "Velmor";

struct FlashRecord {
    std::uint8_t type = 0;
    std::uint8_t makerCode = 0;
    std::uint8_t capacityCode = 0;
    std::uint8_t flashNumber = 0;
    std::string mpBinType;  // 4 characters
    std::array<std::uint8_t, 7> flashId{};
    std::string partNumber;  // up to 28 characters
    std::string rdtBinType;  // 4 characters
    std::array<std::uint8_t, 7> flashId2{};
    std::uint8_t tlcEcc = 0, slcEcc = 0, tlcTestLoop = 0, slcTestLoop = 0;
    std::uint8_t maxBadPercent = 0, rdtMaxBadPercent = 0;
};
void PutFlashRecord(const FlashRecord& record, std::uint8_t* at64);
FlashRecord GetFlashRecord(const std::uint8_t* at64);

// Where a container's image lies in the file, after every number was checked against it.
struct ImageSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
};
enum class LocateResult { kFound, kNoEntry, kDamaged };
// Looks `binType` up in the container's directory (first equal entry, letter case significant;
// an entry's type ends at its first zero byte). kDamaged with a reason in `why` when a count,
// offset or length of the head, the flash table, the directory or the found span reaches beyond
// the file or a span is shorter than 48 bytes.
LocateResult LocateContainerImage(const std::uint8_t* file, std::size_t size,
                                  std::string_view binType, ImageSpan& span, std::string& why);
// The MP bin type of the first flash record whose ID, as "%02x %02x ..." text, equals `idText`
// (letter case ignored); empty when none does or the table is damaged.
std::string FindBinTypeByFlashId(const std::uint8_t* file, std::size_t size,
                                 std::string_view idText);

// The fields of a 512-byte image header that the checks read (big-endian numbers).
struct ImageHeader {
    char mark[2] = {};             // bytes 0-1
    std::uint16_t icType = 0;      // bytes 2-3
    char versionLetter = 0;        // byte 4; "U" marks Ultra-MLC firmware
    std::uint32_t pramSize = 0;    // bytes 7-10
    std::uint16_t pramSum = 0;     // bytes 11-12
    std::uint32_t normalSize = 0;  // bytes 14-17
    std::uint16_t normalSum = 0;   // bytes 18-19
    bool rdtMark = false;          // "RDT" at bytes 97-99
    char rdtBytes[3] = {};         // bytes 97-99 as they are
    std::uint8_t tail[2] = {};     // bytes 510-511: 55 AA
};
// Requires kHeaderSize readable bytes at `image`.
ImageHeader ReadImageHeader(const std::uint8_t* image);

// Every image of a container in directory order, each span checked against the file (as
// LocateContainerImage does); false with a reason in `why` when a count, offset or length
// reaches beyond the file.
bool ListContainerImages(const std::uint8_t* file, std::size_t size, std::vector<ImageSpan>& spans,
                         std::string& why);

// ---- Building files (the packer, the tests and the simulator) --------------------------------

struct PramSection {
    std::uint32_t loadAddress = 0;
    std::vector<std::uint8_t> data;  // a multiple of 512 bytes; empty = absent
};
// The PRAM code: the seed block with the section table (7 entries), then the sections' data.
std::vector<std::uint8_t> BuildPramCode(const std::vector<PramSection>& sections);

struct ImageContents {
    std::string headerMark = "PS";
    std::uint16_t icType = kIcType;
    std::string firmwareVersion = "A1000";  // characters at 4, 5, 6, 20 and 28
    std::string dashVersion = "SB";
    bool rdtFirmware = false;
    std::vector<std::uint8_t> pramCode;
    std::vector<std::uint8_t> normalCode;
    std::array<std::uint8_t, 7> buildTime{0x20, 0x24, 0x01, 0x01, 0x00, 0x00, 0x00};  // BCD
};
// Header (sizes, checksums, 55 AA) followed by both codes.
std::vector<std::uint8_t> BuildImage(const ImageContents& contents);

struct ContainerEntry {
    std::string binType;  // up to 4 characters
    std::vector<std::uint8_t> image;
};
// Restored container bytes (byte sum not yet written).
std::vector<std::uint8_t> BuildContainer(const std::vector<FlashRecord>& records,
                                         const std::vector<ContainerEntry>& entries);
// Writes the byte sum into restored file bytes (single image or container) and scrambles them:
// the bytes as stored on disk.
std::vector<std::uint8_t> SealFile(std::vector<std::uint8_t> restored, std::uint8_t constant);

}  // namespace mpbin
