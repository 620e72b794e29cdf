/*
 * Builds the list of known flash parts and translates between record bytes, names and sizes.
 * FlashListSourceFromSettings settles where to read; BuildFlashList puts "Unknown" first and hands
 * over to the database or the image reader. Both readers filter through Listed and append to
 * `records` and `items` together, so one index addresses the same part in both. FindFlashRecord
 * later searches such a list with the same text match, and its 0 for "none" lands on "Unknown".
 */
#include "set_param/flash_list.h"

#include <array>
#include <cstring>

#include "file_formats/flash_id_text.h"
#include "file_formats/flash_info_keys.h"
#include "file_formats/flash_makers.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "tester_link/link_globals.h"

std::vector<mpbin::FlashRecord> gFlashList;

namespace {

// The position is the type code kept in the record, so the order must not change. Names are
// compared without regard to letter case, and an unknown name gets code 2, "MLC_16K".
constexpr std::array<const char*, 12> kFlashTypes = {"TLC_16K", "TLC_8K", "MLC_16K", "MLC_8K",
                                                     "MLC_4K",  "MLC_2K", "MLC",     "SLC_16K",
                                                     "SLC_8K",  "SLC_4K", "SLC_2K",  "SLC"};
constexpr int kDefaultFlashType = 2;

constexpr int kDefaultMaker = 8;

// The position is the capacity code kept in the record: 16384 MB is 0 and 8192 MB is 15. The sizes
// are not in ascending order, and sorting them or inserting one in the middle would change the
// meaning of existing codes. A new size belongs at the end.
constexpr std::array<int, 30> kCapacitiesMB = {
    16384,  32768,  49152,  65536,  98304,   131072, 147456, 196608, 262144,  294912,
    393216, 524288, 589824, 786432, 1048576, 8192,   24576,  245760, 327680,  344064,
    442368, 458752, 491520, 540672, 655360,  884736, 917504, 983040, 1081344, 1179648};

struct UserSize {
    int capacityMB;
    int sizeGB;
};
// Covers fewer sizes than kCapacitiesMB: 245760 MB, for one, has a capacity code but no user size,
// and UserSizeGB then returns nothing.
constexpr UserSize kUserSizes[] = {
    {8192, 7},     {16384, 15},   {24576, 20},   {32768, 30},   {49152, 44},   {65536, 60},
    {98304, 90},   {131072, 120}, {147456, 128}, {196608, 180}, {262144, 240}, {294912, 256},
    {393216, 360}, {524288, 480}, {540672, 480}, {589824, 512}, {786432, 720}, {1048576, 960}};

constexpr std::size_t kIdBytes = 7;
constexpr std::size_t kHexTextLimit = 255;

std::string ReadFlashKey(const std::string& file, const std::string& section, const char* key) {
    return platform::Trim(platform::GetProfileString(file, section, key, "", 259));
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Keeps the low eight bits, so a setting of 300 is stored as 44.
std::uint8_t LowByte(long long value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

// The record of a [Flh_<n>] section, with the texts its list item is made of.
mpbin::FlashRecord ReadDatabaseRecord(const std::string& file, const std::string& section,
                                      std::string& itemText, std::string& id, std::string& id2) {
    mpbin::FlashRecord record;
    const auto text = [&](const char* key) { return ReadFlashKey(file, section, key); };
    const auto decimal = [&](const char* key) { return LowByte(platform::TextToInt(text(key))); };
    const auto hex = [&](const char* key) {
        return LowByte(platform::TextToUnsigned(text(key), 16));
    };
    record.flashNumber = decimal(flash_info::kNumber);
    record.type = static_cast<std::uint8_t>(GetFlashTypeCode(text(flash_info::kType)));
    const std::string maker = text(flash_info::kMakeCode);
    record.makerCode = static_cast<std::uint8_t>(GetMakerIndex(maker));
    record.capacityCode = static_cast<std::uint8_t>(
        MapCapacity(true, platform::TextToInt(text(flash_info::kCapacity))));
    record.mpBinType = text(flash_info::kMPBinType).substr(0, 4);
    record.rdtBinType = text(flash_info::kRDTBinType).substr(0, 4);
    id = text(flash_info::kID);
    ParseHexBytes(id, record.flashId.data(), kIdBytes);
    const std::string partNumber = text(flash_info::kPartNo);
    // The record's part number is cut to 28 characters, while the item text below uses the whole
    // one.
    record.partNumber = partNumber.substr(0, 28);
    record.tlcEcc = hex(flash_info::kTLCECC);
    record.slcEcc = hex(flash_info::kSLCECC);
    record.tlcTestLoop = decimal(flash_info::kTLCTestLoop);
    record.slcTestLoop = decimal(flash_info::kSLCTestLoop);
    record.maxBadPercent = decimal(flash_info::kMaxBadPercent);
    record.rdtMaxBadPercent = decimal(flash_info::kRDTMaxBadPercent);
    id2 = text(flash_info::kID2);
    ParseHexBytes(id2, record.flashId2.data(), kIdBytes);
    itemText = platform::Format("%s-%s-%s", maker.c_str(), partNumber.c_str(), id.c_str());
    return record;
}

bool Listed(bool listAll, std::string_view filter, const std::string& id, const std::string& id2,
            std::size_t length) {
    if (listAll) {
        return true;
    }
    // The test for an empty filter is needed: two empty texts count as a match, so a record
    // without an ID would otherwise be listed.
    return !filter.empty() && (FlashIdTextsMatch(id, filter, length) ||
                               (!id2.empty() && FlashIdTextsMatch(id2, filter, length)));
}

void ListDatabase(const FlashListSource& source, bool listAll, std::string_view filter,
                  FlashListBuild& build) {
    const int total = ReadIniNumber(source.databasePath, flash_info::kTotalCount);
    for (int n = 1; n < total; ++n) {
        std::string item, id, id2;
        const mpbin::FlashRecord record = ReadDatabaseRecord(
            source.databasePath, platform::Format(flash_info::kSectionFormat, n), item, id, id2);
        if (Listed(listAll, filter, id, id2, source.compareLength)) {
            build.records.push_back(record);
            build.items.push_back(item);
        }
    }
}

bool ReadImage(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::string text;
    // On failure `bytes` is left as it was.
    if (path.empty() || !platform::ReadWholeFile(path, text)) {
        return false;
    }
    bytes.assign(text.begin(), text.end());
    return true;
}

void ListImageTable(const FlashListSource& source, bool listAll, std::string_view filter,
                    FlashListBuild& build) {
    std::vector<std::uint8_t> bytes;
    // Having no image at all is no failure: the list stays at "Unknown" without a message. A path
    // that is given but cannot be read does set one.
    if (source.imagePath.empty()) {
        return;
    }
    if (!ReadImage(source.imagePath, bytes)) {
        build.failure = "Read MP Bin File Error!!!";
        return;
    }
    ListImageFlashTable(std::move(bytes), source.restoreConstant, listAll, filter,
                        source.compareLength, build);
}

// An empty result means there is no image in the folder, which ListImageTable accepts silently.
std::string FirstImageInFolder() {
    std::vector<platform::FileEntry> found;
    if (!platform::FindFiles(".\\FW\\MP\\*.bin", found) || found.empty()) {
        return "";
    }
    return ".\\FW\\MP\\" + found.front().name;
}

}  // namespace

int GetFlashTypeCode(std::string_view name) {
    for (std::size_t code = 0; code < kFlashTypes.size(); ++code) {
        if (platform::CompareNoCase(name, kFlashTypes[code]) == 0) {
            return static_cast<int>(code);
        }
    }
    return kDefaultFlashType;
}

std::string GetFlashTypeName(int code) {
    return code >= 0 && code < static_cast<int>(kFlashTypes.size()) ? kFlashTypes[code] : "";
}

int GetMakerIndex(std::string_view name) {
    return FlashMakerIndexByName(name).value_or(kDefaultMaker);
}

std::string GetMakerName(int index) {
    const std::optional<FlashMaker> maker = FlashMakerAt(index);
    return maker ? maker->displayName : "";
}

int MapCapacity(bool toIndex, int value) {
    if (toIndex) {
        for (std::size_t index = 0; index < kCapacitiesMB.size(); ++index) {
            if (kCapacitiesMB[index] == value) {
                return static_cast<int>(index);
            }
        }
        return 0;
    }
    return value >= 0 && value < static_cast<int>(kCapacitiesMB.size()) ? kCapacitiesMB[value] : 0;
}

std::size_t ParseHexBytes(std::string_view text, std::uint8_t* bytes, std::size_t count) {
    text = text.substr(0, kHexTextLimit);
    std::size_t stored = 0;
    // Steps over two digits and a separator: "98 3A" is read at offsets 0 and 3, stores 0x98 and
    // 0x3A and returns 2. When the text ends early, the remaining bytes keep what the caller had
    // in them.
    for (std::size_t at = 0; stored < count && at < text.size(); at += 3) {
        bytes[stored++] = LowByte(platform::TextToUnsigned(text.substr(at), 16));
    }
    return stored;
}

std::optional<std::string> FlashMakerNameByCode(std::uint8_t makerCode) {
    // Goes from code to index to display name. An unknown code gives no value instead of the
    // default maker that GetMakerIndex falls back to.
    const std::optional<int> index = FlashMakerIndexByCode(makerCode);
    return index ? std::optional<std::string>(GetMakerName(*index)) : std::nullopt;
}

std::size_t FlashIdCompareLength(int checkDigital) {
    // That is two digits per byte and a separator between bytes: 3 bytes give 8 characters, as in
    // "98 3A 94", and the 17 used for 0 equals 3 * 6 - 1.
    return checkDigital == 0 ? 17 : static_cast<std::size_t>(3 * checkDigital - 1);
}

std::size_t ConfiguredFlashIdCompareLength() {
    return FlashIdCompareLength(
        ReadIniNumber(gParamIniPath.Get(), param_ini::kFlashIDCheckDigital));
}

// With length 8, "98 3A 94 93" matches "98 3a 94 76", as the fourth byte is not looked at. "98 3A"
// does not match "98 3A 94": at index 5 an end meets a space, so a text that stops short within
// the length is a mismatch.
bool FlashIdTextsMatch(std::string_view left, std::string_view right, std::size_t length) {
    // As strnicmp: the comparison ends at the first end of either text within the length.
    for (std::size_t i = 0; i < length; ++i) {
        const char a = i < left.size() ? left[i] : '\0';
        const char b = i < right.size() ? right[i] : '\0';
        if (LowerAscii(a) != LowerAscii(b)) {
            return false;
        }
        // The characters are equal at this point, so both texts have ended together.
        if (a == '\0') {
            return true;
        }
    }
    return true;
}

FlashListSource FlashListSourceFromSettings(const std::string& imagePath) {
    FlashListSource source;
    // The database is used only when its file is in the program folder and the setting is not 0;
    // otherwise the list comes from the image.
    source.useDatabase =
        platform::FileExists(platform::ProgramFolderText() + flash_info::kProgramRelativePath) &&
        ReadIniNumber(kMPToolSettingPath, mptool_setting::kUseFlashDBFile) != 0;
    source.databasePath = flash_info::kPath;
    const std::string param = gParamIniPath.Get();
    source.compareLength = ConfiguredFlashIdCompareLength();
    source.imagePath = imagePath;
    // The image path is settled in order: the caller's, then the configured one, then the first in
    // the folder. It may still be empty afterwards.
    if (source.imagePath.empty()) {
        source.imagePath = platform::Trim(ReadIniText(param, param_ini::kISPMPBinCode, 259));
    }
    if (source.imagePath.empty()) {
        source.imagePath = FirstImageInFolder();
    }
    source.restoreConstant = mpbin::LoadRestoreConstant();
    return source;
}

FlashListBuild BuildFlashList(const FlashListSource& source, bool listAll,
                              std::string_view idFilter) {
    FlashListBuild build;
    // Added before any filtering, so entry 0 exists in every build and callers can use index 0 for
    // a part that was not found.
    build.records.push_back({});
    build.items.push_back("Unknown");
    if (source.useDatabase) {
        ListDatabase(source, listAll, idFilter, build);
    } else {
        ListImageTable(source, listAll, idFilter, build);
    }
    // After a failure just "Unknown" remains. Both vectors are cut alike to keep their indexes in
    // step.
    if (!build.failure.empty()) {
        build.records.resize(1);
        build.items.resize(1);
    }
    return build;
}

int FindFlashRecord(const std::vector<mpbin::FlashRecord>& list, std::string_view idText,
                    int flashCount, bool useSecondId, std::size_t compareLength) {
    for (std::size_t index = 0; index < list.size(); ++index) {
        const mpbin::FlashRecord& record = list[index];
        bool match = FlashIdTextsMatch(FlashIdText(record.flashId.data()), idText, compareLength);
        // A second ID that starts with a zero byte counts as absent and is not compared.
        if (!match && useSecondId && record.flashId2[0] != 0) {
            match = FlashIdTextsMatch(FlashIdText(record.flashId2.data()), idText, compareLength);
        }
        // An ID match with another flash count does not end the search. When one ID is listed for
        // 1 and for 2 flashes, a `flashCount` of 2 passes over the first and returns the second.
        if (match && (flashCount == 0 || flashCount == record.flashNumber)) {
            return static_cast<int>(index);
        }
    }
    return 0;
}

std::string CapacityText(int capacityMB) {
    // Whole-number division drops the remainder: 1179648 MB reads "1TB", 983040 MB "960GB" and 512
    // MB "512MB".
    if (capacityMB / 1048576 >= 1) {
        return platform::Format("%dTB", capacityMB / 1048576);
    }
    if (capacityMB / 1024 >= 1) {
        return platform::Format("%dGB", capacityMB / 1024);
    }
    return platform::Format("%dMB", capacityMB);
}

std::optional<int> UserSizeGB(int capacityMB) {
    for (const UserSize& size : kUserSizes) {
        if (size.capacityMB == capacityMB) {
            return size.sizeGB;
        }
    }
    return std::nullopt;
}

void ListImageFlashTable(std::vector<std::uint8_t> bytes, std::uint8_t restoreConstant,
                         bool listAll, std::string_view idFilter, std::size_t compareLength,
                         FlashListBuild& build) {
    // Works in place on this function's own copy. The restore has to come first, because the sum
    // and all fields below are read from the restored bytes.
    mpbin::RestoreBytes(bytes.data(), bytes.size(), restoreConstant);
    // The size is tested before the sum, so the sum field is read only when the file reaches past
    // its end.
    if (bytes.size() < mpbin::kSumEnd || mpbin::ReadByteSumField(bytes.data()) !=
                                             mpbin::ComputeByteSum(bytes.data(), bytes.size())) {
        build.failure = "MP Bin Code Fail";
        build.clearMpBin = true;
        return;
    }
    // An image that starts with "PS" adds no records and is not reported as a failure.
    if (bytes[0] == 'P' && bytes[1] == 'S') {
        return;
    }
    // Only records that lie wholly inside the file, counted in 64 bits.
    const std::uint64_t count = std::uint64_t{bytes[4]} << 24 | std::uint64_t{bytes[5]} << 16 |
                                std::uint64_t{bytes[6]} << 8 | bytes[7];
    // The count is stored high byte first: 00 00 01 02 means 258 records. They follow the sum
    // field back to back, so once one reaches past the end of the file all later ones do too, and
    // the loop can stop.
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = mpbin::kSumEnd + i * mpbin::kFlashRecordSize;
        if (at + mpbin::kFlashRecordSize > bytes.size()) {
            break;
        }
        const std::uint8_t* raw = bytes.data() + at;
        const std::string id = FlashIdText(raw + 8);
        // The first ID starts at byte 8 of a record and the second at byte 48. Filtering needs
        // just these two texts, so a record is decoded only once it is known to be listed.
        const std::string id2 = raw[48] != 0 ? FlashIdText(raw + 48) : "";
        if (!Listed(listAll, idFilter, id, id2, compareLength)) {
            continue;
        }
        const mpbin::FlashRecord record = mpbin::GetFlashRecord(raw);
        build.records.push_back(record);
        // Same maker-part-ID form as a database item, but with the maker's display name, since the
        // record holds a maker index and not the database's name.
        build.items.push_back(platform::Format("%s-%s-", GetMakerName(record.makerCode).c_str(),
                                               record.partNumber.c_str()) +
                              id);
    }
}
