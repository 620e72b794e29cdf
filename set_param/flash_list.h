// The Set Param page's flash list: the 64-byte flash records (mpbin::FlashRecord) from the flash
// database FlashInfo.ini or from the MP image's flash table, the flash-ID match rule and the
// tables that turn record bytes into names and capacities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_formats/mp_bin_format.h"

// The records behind the "Flash" list; entry 0 is the all-zero "Unknown" record, entry i is list
// item i. UI thread only.
extern std::vector<mpbin::FlashRecord> gFlashList;

// Flash type code <-> name ("TLC_16K" ...): a name not in the table gives 2, a code above 11 "".
int GetFlashTypeCode(std::string_view name);
std::string GetFlashTypeName(int code);
// Maker index <-> names: the database's name (letter case ignored; unknown gives 8, Micron) and
// the page's display name (an index above 11 gives "").
int GetMakerIndex(std::string_view name);
std::string GetMakerName(int index);
// MB -> capacity index (not in the table: 0) or index -> MB (30 or more: 0).
int MapCapacity(bool toIndex, int value);
// Up to `count` bytes from two-digit hexadecimal numbers three characters apart; the number of
// bytes stored.
std::size_t ParseHexBytes(std::string_view text, std::uint8_t* bytes, std::size_t count);
// The JEDEC maker code's name for the page ("SamSung" for 0xEC ...); none for another code.
std::optional<std::string> FlashMakerNameByCode(std::uint8_t makerCode);

// ID texts are compared over this many characters, letter case ignored: 17 (six bytes) for
// [Options] FlashIDCheckDigital 0, else 3 * digits - 1.
std::size_t FlashIdCompareLength(int checkDigital);
// The compare length the active configuration ([Options] FlashIDCheckDigital) asks for.
std::size_t ConfiguredFlashIdCompareLength();
bool FlashIdTextsMatch(std::string_view left, std::string_view right, std::size_t length);

// What a list build gives: the entries (entry 0 "Unknown"), their item texts, and a failure the
// page shows in a message box (emptying the MP BIN box when `clearMpBin`).
struct FlashListBuild {
    std::vector<mpbin::FlashRecord> records;
    std::vector<std::string> items;
    std::string failure;
    bool clearMpBin = false;
};

// Where a list build reads from, as the page's settings give it.
struct FlashListSource {
    bool useDatabase = false;        // FlashInfo.ini beside the program and UseFlashDBFile set
    std::string databasePath;        // the database as it is read
    std::string imagePath;           // MP image: given, configured or the first of .\FW\MP\*.bin
    std::size_t compareLength = 17;  // FlashIdCompareLength of the configuration
    std::uint8_t restoreConstant = mpbin::kDefaultRestoreConstant;
};
// The source from the station settings, the active configuration and `imagePath` (empty: the
// configured MP image, else the first image in .\FW\MP\).
FlashListSource FlashListSourceFromSettings(const std::string& imagePath);

// With `listAll` every record is listed; otherwise only those whose ID or second ID matches
// `idFilter` (an empty filter lists "Unknown" alone).
FlashListBuild BuildFlashList(const FlashListSource& source, bool listAll,
                              std::string_view idFilter);

// The flash table of an MP image's stored bytes appended to `build` (filtered as BuildFlashList
// does); a byte-sum mismatch sets the failure instead.
void ListImageFlashTable(std::vector<std::uint8_t> stored, std::uint8_t restoreConstant,
                         bool listAll, std::string_view idFilter, std::size_t compareLength,
                         FlashListBuild& build);

// The first entry whose ID (or, with `useSecondId`, second ID) matches and whose flash count
// equals `flashCount` when that is not 0; 0 when none.
int FindFlashRecord(const std::vector<mpbin::FlashRecord>& list, std::string_view idText,
                    int flashCount, bool useSecondId, std::size_t compareLength);

// The capacity box's text: "%dTB", "%dGB" or "%dMB".
std::string CapacityText(int capacityMB);
// The user size in GB the "Set SSD Size" box shows for a capacity; none when not in the table.
std::optional<int> UserSizeGB(int capacityMB);
