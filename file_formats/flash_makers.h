// The flash makers a configuration names: the name in the flash database ("TOSHIBA"), the name
// the pages and param.ini show ("Toshiba") and the JEDEC maker code (the first flash ID byte,
// 0x98). A firmware image's flash table keeps a maker by its index in this table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct FlashMaker {
    const char* databaseName;
    const char* displayName;
    std::uint8_t jedecCode;
};

// The maker of `index`; none outside the table.
std::optional<FlashMaker> FlashMakerAt(int index);

// The index of the maker whose database name is `name` (letter case ignored); none without one.
std::optional<int> FlashMakerIndexByName(std::string_view name);

// The index of the maker of a JEDEC maker code; none for another code.
std::optional<int> FlashMakerIndexByCode(std::uint8_t jedecCode);
