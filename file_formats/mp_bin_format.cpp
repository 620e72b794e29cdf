/*
 * Converts firmware image files between their stored, scrambled bytes and parsed fields, and
 * builds such files from parts. Reading starts with RestoreBytes over the whole file; the sum,
 * table and header readers then work on the restored bytes. The container lookups go through
 * ReadContainerHead first, which proves that the flash table and directory fit before an entry is
 * touched. Building runs the other way: BuildPramCode feeds BuildImage, BuildContainer can wrap
 * several images, and SealFile comes last. The functions share no mutable state, so the caller
 * owns every buffer and must keep this order.
 */
#include "file_formats/mp_bin_format.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "file_formats/flash_id_text.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "platform/text.h"

namespace mpbin {
namespace {

std::uint32_t GetBe32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
           static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

void PutBe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

void PutBe16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
}

void PutLe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Copies up to `width` characters of text, zero-padding the rest of the field.
void PutText(std::uint8_t* at, std::size_t width, std::string_view text) {
    // Clearing the whole field first means shorter text leaves no stale bytes and ends at a zero
    // for GetText. Text that fills the field has no terminator.
    std::memset(at, 0, width);
    std::memcpy(at, text.data(), std::min(width, text.size()));
}

// The characters of a field up to its first zero byte.
std::string GetText(const std::uint8_t* at, std::size_t width) {
    std::size_t length = 0;
    while (length < width && at[length] != 0) {
        ++length;
    }
    // The length is passed explicitly because a full field has no zero byte to stop at.
    return std::string(reinterpret_cast<const char*>(at), length);
}

}  // namespace

std::uint8_t LoadRestoreConstant() {
    return LoadRestoreConstant(kMPToolSettingPath);
}

std::uint8_t LoadRestoreConstant(const std::string& settingsFile) {
    const std::string text =
        platform::Trim(ReadIniText(settingsFile, mptool_setting::kMPBinRestoreConstant));
    // The character test turns away signs, inner blanks and stray letters before conversion, so
    // "-1" gives the default instead of a converted number.
    if (text.empty() || text.find_first_not_of("0123456789abcdefABCDEFxX") != std::string::npos) {
        return kDefaultRestoreConstant;
    }
    const std::uint32_t value = platform::TextToUnsigned(text, 0);
    // The range is tested before narrowing; otherwise 300 would silently become 44 instead of
    // falling back to the default.
    return value <= 0xFF ? static_cast<std::uint8_t>(value) : kDefaultRestoreConstant;
}

// The mask depends on the index, so the buffer must begin at file position 0; a piece cut from
// elsewhere would be restored with the wrong positions. With constant 0x5A, byte 1 stored as 0x08
// becomes 0x08 ^ 0x5A ^ 0x01 = 0x53, 'S'.
void RestoreBytes(std::uint8_t* bytes, std::size_t size, std::uint8_t constant) {
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>((bytes[i] ^ constant) ^ (i & 0xFF));
    }
}

std::uint32_t ComputeByteSum(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // The field is left out of its own sum, so the result is the same before and after the
        // digits are written.
        if (i < kSumOffset || i >= kSumEnd) {
            sum += bytes[i];
        }
    }
    return sum;
}

// Works on restored bytes. The field has no terminator, so each step is bounded by `end` as well
// as by the character it looks for. A field without digits gives 0.
std::uint64_t ReadByteSumField(const std::uint8_t* bytes) {
    const std::uint8_t* at = bytes + kSumOffset;
    const std::uint8_t* end = at + kSumDigits;
    while (at < end && (*at == ' ' || (*at >= '\t' && *at <= '\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < end && (*at == '+' || *at == '-')) {
        negative = *at == '-';
        ++at;
    }
    std::uint64_t value = 0;
    for (; at < end && *at >= '0' && *at <= '9'; ++at) {
        value = value * 10 + (*at - '0');  // 13 digits always fit
    }
    // "-0" still reads as 0. Other negative values give a number above any 32-bit sum, so a
    // comparison with ComputeByteSum fails.
    if (negative && value != 0) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return value;
}

// Call this after the last change to the other bytes and before scrambling. A 32-bit sum has at
// most 10 digits, so the format yields exactly 13 characters: 1234 becomes "0000000001234". The
// copy leaves out the string's terminator, which would overwrite byte 48.
void WriteByteSumField(std::uint8_t* bytes, std::size_t size) {
    const std::string digits =
        platform::Format("%013u", static_cast<unsigned>(ComputeByteSum(bytes, size)));
    std::memcpy(bytes + kSumOffset, digits.data(), kSumDigits);
}

std::uint16_t ByteSum16(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += bytes[i];
    }
    // Cutting once at the end equals wrapping at each step, since 65536 divides the 32-bit range.
    // 300 bytes of 0xFF add up to 76500, which gives 10964.
    return static_cast<std::uint16_t>(sum);
}

// Must keep the same offsets as GetFlashRecord; FindBinTypeByFlashId also reads offsets 4 and 8
// directly. The initial clearing covers the bytes no field uses, 15 and 61-63.
void PutFlashRecord(const FlashRecord& record, std::uint8_t* at) {
    std::memset(at, 0, kFlashRecordSize);
    at[0] = record.type;
    at[1] = record.makerCode;
    at[2] = record.capacityCode;
    at[3] = record.flashNumber;
    PutText(at + 4, 4, record.mpBinType);
    std::copy(record.flashId.begin(), record.flashId.end(), at + 8);
    PutText(at + 16, 28, record.partNumber);
    PutText(at + 44, 4, record.rdtBinType);
    std::copy(record.flashId2.begin(), record.flashId2.end(), at + 48);
    at[55] = record.tlcEcc;
    at[56] = record.slcEcc;
    at[57] = record.tlcTestLoop;
    at[58] = record.slcTestLoop;
    at[59] = record.maxBadPercent;
    at[60] = record.rdtMaxBadPercent;
}

FlashRecord GetFlashRecord(const std::uint8_t* at) {
    FlashRecord record;
    record.type = at[0];
    record.makerCode = at[1];
    record.capacityCode = at[2];
    record.flashNumber = at[3];
    record.mpBinType = GetText(at + 4, 4);
    // The end pointer is exclusive: bytes 8-14 are the seven ID bytes, and byte 15 is skipped.
    std::copy(at + 8, at + 15, record.flashId.begin());
    record.partNumber = GetText(at + 16, 28);
    record.rdtBinType = GetText(at + 44, 4);
    std::copy(at + 48, at + 55, record.flashId2.begin());
    record.tlcEcc = at[55];
    record.slcEcc = at[56];
    record.tlcTestLoop = at[57];
    record.slcTestLoop = at[58];
    record.maxBadPercent = at[59];
    record.rdtMaxBadPercent = at[60];
    return record;
}

namespace {

// The flash table and the directory, checked against the file in 64-bit arithmetic.
struct ContainerHead {
    std::uint64_t imageCount = 0;
    std::uint64_t recordCount = 0;
    std::uint64_t directoryOffset = 0;
};

bool ReadContainerHead(const std::uint8_t* file, std::size_t size, ContainerHead& head,
                       std::string& why) {
    // The two counts may be read only once the size is known to cover them.
    if (size < kSumEnd) {
        why = "file shorter than its head";
        return false;
    }
    head.imageCount = GetBe32(file);
    head.recordCount = GetBe32(file + 4);
    // The directory has no stored offset; it follows the last flash record. With 2 records and 3
    // images it starts at 48 + 2 * 64 = 176 and ends at 176 + 3 * 16 = 224. Counts are 32-bit
    // values held in 64 bits, so neither product can wrap.
    head.directoryOffset = kSumEnd + head.recordCount * kFlashRecordSize;
    const std::uint64_t directoryEnd = head.directoryOffset + head.imageCount * kDirectoryEntrySize;
    // The directory lies behind the flash table, so this one test covers both.
    if (directoryEnd > size) {
        why =
            platform::Format("%llu flash records and %llu directory entries reach beyond the file",
                             static_cast<unsigned long long>(head.recordCount),
                             static_cast<unsigned long long>(head.imageCount));
        return false;
    }
    return true;
}

// The image a directory entry names, checked against the file in 64-bit arithmetic.
bool EntrySpan(const std::uint8_t* entry, std::size_t size, const std::string& name,
               ImageSpan& span, std::string& why) {
    const std::uint64_t length = GetBe32(entry + 8);
    const std::uint64_t offset = GetBe32(entry + 12);
    // The minimum length is tested first because the subtraction below would wrap for a shorter
    // span. A length of exactly 48 passes and yields an empty image.
    if (length < kSpanSkip || offset + length > size) {
        why = platform::Format("image %s (offset %llu, length %llu) lies outside the file",
                               name.c_str(), static_cast<unsigned long long>(offset),
                               static_cast<unsigned long long>(length));
        return false;
    }
    // A span at offset 224 with length 560 becomes an image at 272 with 512 bytes.
    span.offset = static_cast<std::size_t>(offset + kSpanSkip);
    span.length = static_cast<std::size_t>(length - kSpanSkip);
    return true;
}

}  // namespace

LocateResult LocateContainerImage(const std::uint8_t* file, std::size_t size,
                                  std::string_view binType, ImageSpan& span, std::string& why) {
    ContainerHead head;
    if (!ReadContainerHead(file, size, head, why)) {
        return LocateResult::kDamaged;
    }
    for (std::uint64_t i = 0; i < head.imageCount; ++i) {
        const std::uint8_t* entry = file + head.directoryOffset + i * kDirectoryEntrySize;
        if (GetText(entry, 4) != binType) {
            continue;
        }
        // The first match decides: if its span is bad the result is kDamaged, even when a later
        // entry has the same type. Bad spans of entries with other types go unnoticed here, unlike
        // in ListContainerImages.
        return EntrySpan(entry, size, std::string(binType), span, why) ? LocateResult::kFound
                                                                       : LocateResult::kDamaged;
    }
    return LocateResult::kNoEntry;
}

// Damage and a missing ID look the same to the caller, because the reason from ReadContainerHead
// is dropped.
std::string FindBinTypeByFlashId(const std::uint8_t* file, std::size_t size,
                                 std::string_view idText) {
    ContainerHead head;
    std::string why;
    if (!ReadContainerHead(file, size, head, why)) {
        return "";
    }
    for (std::uint64_t i = 0; i < head.recordCount; ++i) {
        const std::uint8_t* record = file + kSumEnd + i * kFlashRecordSize;
        if (platform::CompareNoCase(FlashIdText(record + 8), idText) == 0) {
            return GetText(record + 4, 4);
        }
    }
    return "";
}

// Only extracts fields; comparing the mark, sizes, sums and tail is left to the caller. A span
// from LocateContainerImage can be shorter than a header, so its length must be checked before
// this call.
ImageHeader ReadImageHeader(const std::uint8_t* image) {
    ImageHeader header;
    header.mark[0] = static_cast<char>(image[0]);
    header.mark[1] = static_cast<char>(image[1]);
    // High byte first: 0x14 and 0x57 give 5207.
    header.icType = static_cast<std::uint16_t>(image[2] << 8 | image[3]);
    header.versionLetter = static_cast<char>(image[4]);
    header.pramSize = GetBe32(image + 7);
    header.pramSum = static_cast<std::uint16_t>(image[11] << 8 | image[12]);
    header.normalSize = GetBe32(image + 14);
    header.normalSum = static_cast<std::uint16_t>(image[18] << 8 | image[19]);
    std::memcpy(header.rdtBytes, image + 97, 3);
    header.rdtMark = std::memcmp(image + 97, "RDT", 3) == 0;
    header.tail[0] = image[510];
    header.tail[1] = image[511];
    return header;
}

bool ListContainerImages(const std::uint8_t* file, std::size_t size, std::vector<ImageSpan>& spans,
                         std::string& why) {
    spans.clear();
    ContainerHead head;
    if (!ReadContainerHead(file, size, head, why)) {
        return false;
    }
    for (std::uint64_t i = 0; i < head.imageCount; ++i) {
        const std::uint8_t* entry = file + head.directoryOffset + i * kDirectoryEntrySize;
        ImageSpan span;
        // The entry's directory index, counted from 0, stands in for its name in the reason text.
        // On failure `spans` keeps the entries accepted before the bad one.
        if (!EntrySpan(entry, size, std::to_string(i), span, why)) {
            return false;
        }
        spans.push_back(span);
    }
    return true;
}

std::vector<std::uint8_t> BuildPramCode(const std::vector<PramSection>& sections) {
    std::vector<std::uint8_t> code(kSeedBlockSize, 0);
    // Sections beyond the seventh are dropped, since the table has room for seven. An empty
    // section still takes its slot, with length 0, so later sections keep their numbers.
    for (std::size_t i = 0; i < sections.size() && i < kPramSections; ++i) {
        PutLe32(code.data() + 8 * i, sections[i].loadAddress);
        PutLe32(code.data() + 8 * i + 4, static_cast<std::uint32_t>(sections[i].data.size()));
        // No file position is stored: each section starts where the previous one ends, so section
        // 1 begins at 16384 plus the length of section 0. The insert may move the buffer, which is
        // why code.data() is fetched anew for each write.
        code.insert(code.end(), sections[i].data.begin(), sections[i].data.end());
    }
    return code;
}

std::vector<std::uint8_t> BuildImage(const ImageContents& contents) {
    std::vector<std::uint8_t> image(kHeaderSize, 0);
    // This pointer is valid only until the codes are appended below, as growing the vector may
    // move it. All header writes must therefore come first.
    std::uint8_t* header = image.data();
    PutText(header, 2, contents.headerMark);
    PutBe16(header + 2, contents.icType);
    // Padding and cutting give exactly five characters, so the indexing below stays in range: "A1"
    // becomes "A1" and three spaces.
    const std::string version = (contents.firmwareVersion + "     ").substr(0, 5);
    header[4] = static_cast<std::uint8_t>(version[0]);
    header[5] = static_cast<std::uint8_t>(version[1]);
    header[6] = static_cast<std::uint8_t>(version[2]);
    header[20] = static_cast<std::uint8_t>(version[3]);
    header[28] = static_cast<std::uint8_t>(version[4]);
    PutBe32(header + 7, static_cast<std::uint32_t>(contents.pramCode.size()));
    PutBe16(header + 11, ByteSum16(contents.pramCode.data(), contents.pramCode.size()));
    PutBe32(header + 14, static_cast<std::uint32_t>(contents.normalCode.size()));
    PutBe16(header + 18, ByteSum16(contents.normalCode.data(), contents.normalCode.size()));
    PutText(header + 21, 2, contents.dashVersion);
    if (contents.rdtFirmware) {
        std::memcpy(header + 97, "RDT", 3);
    }
    // Seven bytes fill 503-509, ending just before the tail mark.
    std::copy(contents.buildTime.begin(), contents.buildTime.end(), header + 503);
    header[510] = 0x55;
    header[511] = 0xAA;
    image.insert(image.end(), contents.pramCode.begin(), contents.pramCode.end());
    image.insert(image.end(), contents.normalCode.begin(), contents.normalCode.end());
    return image;
}

std::vector<std::uint8_t> BuildContainer(const std::vector<FlashRecord>& records,
                                         const std::vector<ContainerEntry>& entries) {
    const std::size_t directory = kSumEnd + records.size() * kFlashRecordSize;
    // The head, table and directory get their full size up front, so the spans appended later
    // start behind them and their offsets are final.
    std::vector<std::uint8_t> file(directory + entries.size() * kDirectoryEntrySize, 0);
    PutBe32(file.data(), static_cast<std::uint32_t>(entries.size()));
    PutBe32(file.data() + 4, static_cast<std::uint32_t>(records.size()));
    std::memcpy(file.data() + 8, kMakerName, 6);
    for (std::size_t i = 0; i < records.size(); ++i) {
        PutFlashRecord(records[i], file.data() + kSumEnd + i * kFlashRecordSize);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The span starts at the current end of the file. With one record and one 1000-byte image,
        // the directory is at 112, the span at 128 with length 1048, and the image at 176.
        const std::size_t offset = file.size();
        const std::size_t length = kSpanSkip + entries[i].image.size();
        // Recomputed for each entry and used only before the resize, which may move the buffer.
        std::uint8_t* entry = file.data() + directory + i * kDirectoryEntrySize;
        PutText(entry, 4, entries[i].binType);
        PutBe32(entry + 8, static_cast<std::uint32_t>(length));
        PutBe32(entry + 12, static_cast<std::uint32_t>(offset));
        file.resize(offset + kSpanSkip, 0);
        file.insert(file.end(), entries[i].image.begin(), entries[i].image.end());
    }
    return file;
}

std::vector<std::uint8_t> SealFile(std::vector<std::uint8_t> restored, std::uint8_t constant) {
    // A shorter input is padded with zeros to 48 bytes, the size WriteByteSumField needs.
    if (restored.size() < kSumEnd) {
        restored.resize(kSumEnd, 0);
    }
    // The sum goes in before scrambling because it is defined over restored bytes and its digits
    // are scrambled with the rest.
    WriteByteSumField(restored.data(), restored.size());
    RestoreBytes(restored.data(), restored.size(), constant);
    return restored;
}

}  // namespace mpbin
