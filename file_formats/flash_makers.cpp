/*
 * Looks flash makers up in one constant table, by position, by database name or by JEDEC code. The
 * two searches return a position that FlashMakerAt turns back into the maker's entry, and a failed
 * lookup gives an empty optional instead of a default maker.
 */
#include "file_formats/flash_makers.h"

#include <array>

#include "platform/text.h"

namespace {

// An entry's position is its index, and firmware images store that index, so reordering or
// inserting entries would change what stored values mean.
constexpr std::array<FlashMaker, 12> kMakers = {{{"SAMSUNG", "SamSung", 0xEC},
                                                 {"TOSHIBA", "Toshiba", 0x98},
                                                 {"SANDISK", "SanDisk", 0x45},
                                                 {"STMICRO", "STMicro", 0x20},
                                                 {"HYNIX", "Hynix", 0xAD},
                                                 {"RENESAS", "Renesas", 0x07},
                                                 {"INFINEON", "Infineon", 0xC1},
                                                 {"FUJITSU", "Fujitsu", 0x04},
                                                 {"MICRON", "Micron", 0x2C},
                                                 {"INTEL", "Intel", 0x89},
                                                 {"QIMONDA", "Qimonda", 0x51},
                                                 {"SpecTech", "SpecTech", 0xB5}}};

}  // namespace

std::optional<FlashMaker> FlashMakerAt(int index) {
    if (index < 0 || index >= static_cast<int>(kMakers.size())) {
        return std::nullopt;
    }
    // Returns a copy, whose name pointers refer to string literals and stay valid.
    return kMakers[static_cast<std::size_t>(index)];
}

std::optional<int> FlashMakerIndexByName(std::string_view name) {
    for (std::size_t index = 0; index < kMakers.size(); ++index) {
        // Both "TOSHIBA" and "toshiba" give 1.
        if (platform::CompareNoCase(name, kMakers[index].databaseName) == 0) {
            return static_cast<int>(index);
        }
    }
    return std::nullopt;
}

std::optional<int> FlashMakerIndexByCode(std::uint8_t jedecCode) {
    for (std::size_t index = 0; index < kMakers.size(); ++index) {
        // The codes in the table are distinct, so at most one entry matches; 0x98 gives 1.
        if (kMakers[index].jedecCode == jedecCode) {
            return static_cast<int>(index);
        }
    }
    return std::nullopt;
}
