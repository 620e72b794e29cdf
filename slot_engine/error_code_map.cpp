/*
 * Numbers the failure codes and turns a code's text into the number that is printed.
 * InitErrorCodeMap copies the constant tables into two maps, one for the categories and one for
 * the added codes; lookups read those maps alone, so it has to run first. A lookup tries the exact
 * text in both, then the text with "x" as its third character, and settles on 0xFFF when neither
 * is there. The list text is built from the constant tables instead, so it does not depend on the
 * maps being filled.
 */
#include "slot_engine/error_code_map.h"

#include <cstddef>
#include <iterator>

#include "platform/text.h"

std::map<std::string, std::int32_t> ErrorCodeMap;

namespace {

// The count is taken with std::size from the table itself, so it follows the array. Bases lie
// 0x100 apart, which gives a category 256 places, shared with its added codes; a longer one would
// run into the next base.
struct Category {
    std::int32_t base;
    const char* const* codes;
    std::size_t count;
};

// Position alone makes the number, not the digits in the text: S_x27 is at position 26 and gets
// 0x01A. Inserting, removing or sorting entries renumbers those behind. Appending clashes too
// where an added code holds the next place: a 28th entry here would get 0x01B, the number of
// S_C02.
constexpr const char* kSCodes[] = {"S_x01", "S_D02", "S_D03", "S_x04", "S_x05", "S_x06", "S_B07",
                                   "S_R08", "S_R09", "S_M10", "S_x11", "S_x12", "S_x13", "S_x14",
                                   "S_x15", "S_x16", "S_x17", "S_x18", "S_x19", "S_x20", "S_x21",
                                   "S_x22", "S_x23", "S_K24", "S_x25", "S_x26", "S_x27"};
constexpr const char* kMCodes[] = {
    "M_x01", "M_D02", "M_x03", "M_x04", "M_x05", "M_D06", "M_x07", "M_x08", "M_D09", "M_D10",
    "M_x11", "M_D12", "M_D13", "M_D14", "M_x15", "M_I16", "M_G17", "M_T18", "M_x19", "M_D20",
    "M_x21", "M_x22", "M_T23", "M_T24", "M_T25", "M_x26", "M_x27", "M_x28", "M_T29", "M_x30",
    "M_A31", "M_T32", "M_x33", "M_x34", "M_T35", "M_x36", "M_x37", "M_x38", "M_x39", "M_A40",
    "M_x41", "M_D42", "M_D43", "M_D44", "M_D45", "M_D46", "M_D47", "M_D48", "M_T49", "M_T50",
    "M_S51", "M_D52", "M_D53", "M_T54", "M_A55", "M_A56", "M_D57", "M_x58", "M_T59"};
constexpr const char* kPCodes[] = {"P_x01", "P_x02", "P_B03", "P_B04", "P_B05", "P_x06", "P_x07",
                                   "P_x08", "P_x09", "P_x10", "P_x11", "P_U12", "P_U13", "P_U14",
                                   "P_x15", "P_x16", "P_x17", "P_x18", "P_x19"};
constexpr const char* kFCodes[] = {
    "F_x01", "F_x02", "F_E03", "F_E04", "F_L05", "F_L06", "F_H07", "F_H08", "F_x09",
    "F_J10", "F_K11", "F_K12", "F_K13", "F_x14", "F_x15", "F_x16", "F_K17", "F_K18",
    "F_K19", "F_x20", "F_R21", "F_R22", "F_R23", "F_M24", "F_M25", "F_x26", "F_J27",
    "F_T28", "F_T29", "F_x30", "F_x31", "F_T32", "F_T33", "F_T34", "F_D35", "F_T36",
    "F_T37", "F_T38", "F_T39", "F_T40", "F_T41", "F_J42", "F_J43", "F_J44", "F_J45",
    "F_J46", "F_L47", "F_L48", "F_x49", "F_T10", "F_T27"};
// The digits stray from the position here: I_T52 stands at position 42 and gets 0x42A, while I_S52
// at position 51 gets 0x433.
constexpr const char* kICodes[] = {
    "I_x01",  "I_x02",  "I_G03", "I_x04", "I_x05", "I_x06", "I_x07", "I_x08", "I_x09", "I_Q10",
    "I_x11",  "I_x12",  "I_x13", "I_x14", "I_G15", "I_J16", "I_J17", "I_x18", "I_x19", "I_x20",
    "I_x21",  "I_x22",  "I_x23", "I_x24", "I_x25", "I_x26", "I_x27", "I_F28", "I_F29", "I_x30",
    "I_x31",  "I_x32",  "I_x33", "I_x34", "I_x35", "I_x36", "I_x37", "I_x38", "I_x39", "I_x40",
    "I_x41",  "I_x42",  "I_T52", "I_V01", "I_x45", "I_x46", "I_x47", "I_x48", "I_U49", "I_x50",
    "I_x51",  "I_S52",  "I_x53", "I_x54", "I_x55", "I_x56", "I_M57", "I_M58", "I_x59", "I_x60",
    "I_x61",  "I_x62",  "I_x63", "I_x64", "I_x65", "I_x66", "I_x67", "I_x68", "I_x69", "I_x70",
    "I_x71",  "I_x72",  "I_x74", "I_U73", "I_U74", "I_U75", "I_U76", "I_U77", "I_x78", "I_x79",
    "I_x80",  "I_x81",  "I_x82", "I_x83", "I_x84", "I_x85", "I_x86", "I_x87", "I_x88", "I_x89",
    "I_x90",  "I_x91",  "I_D92", "I_x93", "I_T94", "I_D95", "I_A96", "I_T97", "I_T98", "I_x99",
    "I_T100", "I_x101", "I_xA1", "I_xA2", "I_xA3", "I_xA4", "I_xA5", "I_xA6", "I_xA7", "I_xA8",
    "I_xA9",  "I_T53",  "I_T54", "I_H10"};
constexpr const char* kDCodes[] = {"D_S01", "D_S02", "D_S03", "D_S04", "D_S05", "D_S06", "D_x07",
                                   "D_x08", "D_S09", "D_S10", "D_S11", "D_S12", "D_S13", "D_S14",
                                   "D_S15", "D_x16", "D_x17", "D_x18", "D_D01"};
constexpr const char* kTCodes[] = {"T_01",  "T_x02", "T_x03", "T_A04", "T_x05", "T_x06", "T_x07",
                                   "T_x08", "T_x09", "T_x10", "T_x11", "T_x12", "T_x13", "T_x14",
                                   "T_x15", "T_x16", "T_x17", "T_x18", "T_x19"};
constexpr const char* kACodes[] = {"A_x01", "A_x02", "A_x03", "A_x04", "A_x05",
                                   "A_x06", "A_x07", "A_x08", "A_L09"};
constexpr const char* kZCodes[] = {"Z_x01"};
// The underscore is the fourth character, so LookupErrorCodeNumber hands these texts back
// unchanged; their numbers, 0x900 to 0x905, do appear in the list text.
constexpr const char* kUidCodes[] = {"UID_A", "UID_B", "UID_C", "UID_D", "UID_E", "UID_F"};
constexpr const char* kRCodes[] = {"R_x01", "R_x02", "R_x03", "R_x04",
                                   "R_x05", "R_x06", "R_x07", "R_x08"};
constexpr const char* kHCodes[] = {"H_x01", "H_x02", "H_x03", "H_x04", "H_x05",
                                   "H_x06", "H_x07", "H_x08", "H_x09", "H_x10"};

// Categories in insertion order; a code's number is the base plus its position.
constexpr Category kCategories[] = {
    {0x000, kSCodes, std::size(kSCodes)}, {0x100, kMCodes, std::size(kMCodes)},
    {0x200, kPCodes, std::size(kPCodes)}, {0x300, kFCodes, std::size(kFCodes)},
    {0x400, kICodes, std::size(kICodes)}, {0x500, kDCodes, std::size(kDCodes)},
    {0x600, kTCodes, std::size(kTCodes)}, {0x700, kACodes, std::size(kACodes)},
    {0x800, kZCodes, std::size(kZCodes)}, {0x900, kUidCodes, std::size(kUidCodes)},
    {0xA00, kRCodes, std::size(kRCodes)}, {0xB00, kHCodes, std::size(kHCodes)},
};

// Codes the station reports that the map above lacks, each on a free number after its
// category's last, so every failure prints a number of its own (0xFFF tells an operator nothing).
// The map's own numbers stay as they are.
struct AddedCode {
    const char* code;
    std::int32_t number;
};
// The order here carries no meaning, since the numbers are written out. A new entry needs a number
// that neither kind of table uses: after I_x102 the next one free is 0x47A.
constexpr AddedCode kAddedCodes[] = {
    {"S_C02", 0x01B},  // DDR size beyond the controller's DDR window
    {"S_K28", 0x01C},  // burn-in amount that is not a number
    {"S_W01", 0x01D},  // no station flow for the mode
    {"S_xMA", 0x01E},  // outside info-block file cannot be loaded
    {"S_xMB", 0x01F},  // SMART array file of the wrong size
    {"S_xMC", 0x020},  // flash clock needs Toggle2
    {"S_x29", 0x021},  // serial-number length beyond the info block's field
    {"M_F55", 0x13B},  // RDT log quantity too large
    {"P_A12", 0x213},  // security frozen after power-on
    {"P_A13", 0x214},
    {"P_A14", 0x215},
    {"I_C0A", 0x472},  // PRAM code program
    {"I_C0B", 0x473},
    {"I_F0A", 0x474},  // firmware transfer seed
    {"I_F0C", 0x475},  // firmware program
    {"I_x10", 0x476},  // info-block access
    {"I_x96", 0x477},  // scan window evaluation
    {"I_x97", 0x478},  // SET MAX ADDRESS
    {"I_x102", 0x479},  // unique-ID read
};

// Kept apart so that ErrorCodeMap holds the category codes alone. AddedErrorCodes hands out this
// very object, so its readers see it emptied by ClearErrorCodeMap.
std::map<std::string, std::int32_t> AddedCodeMap;

constexpr std::int32_t kUnknownErrorNumber = 0xFFF;

// The number of `code` as given: the map's, else the added codes'.
const std::int32_t* Find(const std::string& code) {
    if (const auto found = ErrorCodeMap.find(code); found != ErrorCodeMap.end()) {
        return &found->second;
    }
    if (const auto found = AddedCodeMap.find(code); found != AddedCodeMap.end()) {
        return &found->second;
    }
    return nullptr;
}

}  // namespace

void InitErrorCodeMap() {
    // Clearing first makes a repeated call end in the same state. emplace keeps an existing entry,
    // so a text listed twice would keep its earlier number.
    ErrorCodeMap.clear();
    for (const Category& category : kCategories) {
        for (std::size_t i = 0; i < category.count; ++i) {
            ErrorCodeMap.emplace(category.codes[i], category.base + static_cast<std::int32_t>(i));
        }
    }
    AddedCodeMap.clear();
    for (const AddedCode& added : kAddedCodes) {
        AddedCodeMap.emplace(added.code, added.number);
    }
}

std::string ErrorCodeListText() {
    // Keyed by number, so the added codes fall in among the categories: S_C02 (0x01B) comes
    // between S_x27 (0x01A) and M_x01 (0x100). If two codes shared a number, the second emplace
    // would do nothing and that code would be missing from the list.
    std::map<std::int32_t, std::string> byNumber;
    for (const Category& category : kCategories) {
        for (std::size_t i = 0; i < category.count; ++i) {
            byNumber.emplace(category.base + static_cast<int>(i), category.codes[i]);
        }
    }
    for (const AddedCode& added : kAddedCodes) {
        byNumber.emplace(added.number, added.code);
    }
    std::string text;
    for (const auto& [number, code] : byNumber) {
        text += platform::Format("0x%03X\t%s\t%s\r\n", static_cast<unsigned>(number),
                                 ErrorCodeDescription(code).c_str(), code.c_str());
    }
    return text + platform::Format("0x%03X\t%s\t\r\n", static_cast<unsigned>(kUnknownErrorNumber),
                                   ErrorCodeDescription("").c_str());
}

void ClearErrorCodeMap() {
    ErrorCodeMap.clear();
    AddedCodeMap.clear();
}

const std::map<std::string, std::int32_t>& AddedErrorCodes() {
    return AddedCodeMap;
}

std::string LookupErrorCodeNumber(std::string code) {
    if (code.size() < 2 || code[1] != '_') {
        return code;
    }

    const std::int32_t* found = Find(code);
    // The exact text goes first because both spellings may exist: I_T53 has 0x46F, I_x53 has
    // 0x434. I_K24 is in no table, so it becomes I_x24, position 23, and prints 0x417. The
    // fallback reaches the added codes too: S_K29 finds S_x29 and prints 0x021. A two-character
    // text has no third character to replace.
    if (found == nullptr && code.size() > 2) {
        // A code specialised with a step's own letter falls back on its generic "x" entry.
        std::string generic = code;
        generic[2] = 'x';
        found = Find(generic);
    }
    const std::int32_t number = found != nullptr ? *found : kUnknownErrorNumber;
    return platform::Format("0x%03X", static_cast<unsigned>(number));
}
