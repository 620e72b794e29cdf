// The settings bytes of the info block: feature switches, the flash tuning values, the fields the
// station sets in the RDT information record, the timing-window results, and the byte overrides
// of a settings section. The drive firmware gives them their meaning; the station carries them.
#include <cctype>
#include <map>

#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "steps/info_block_compose.h"
#include "steps/info_block_format.h"
#include "tester_link/link_globals.h"

namespace infoblock {
namespace {

std::string Text(const IniSetting& setting) {
    return platform::Trim(ReadIniText(gParamIniPath.Get(), setting));
}

// Reads the parameter file again on each call, as Text does, so a change to the file between two
// steps takes effect without a restart.
int Number(const IniSetting& setting) {
    return ReadIniNumber(gParamIniPath.Get(), setting);
}

// Only the number 1 turns a switch on; 2 or -1 count as off, just like 0.
bool IsOne(const IniSetting& setting) {
    return Number(setting) == 1;
}

// A text key, when not empty, as a number of `base`.
std::optional<std::uint32_t> TextNumber(const IniSetting& setting, int base) {
    const std::string text = Text(setting);
    // An empty key and a key of "0" mean different things: the empty one gives no value and the
    // caller leaves its bytes alone, while "0" is a real value that gets written. Text has trimmed
    // the key, so one of blanks only counts as empty.
    if (text.empty()) {
        return std::nullopt;
    }
    return platform::TextToUnsigned(text, base);
}

// The write clock code in bits 0-2 of the record's flags word and bit 3 "known".
std::uint32_t WriteClockBits(int megahertz) {
    switch (megahertz) {
        case 266:
            // Code 0 is a real code here, so bit 3 is what tells 266 MHz (0x8) from an unlisted
            // clock (0x0). 200 MHz gives 0x8 | 7 = 0xF.
            return 0x8 | 0;
        case 200:
            return 0x8 | 7;
        case 166:
            return 0x8 | 6;
        case 133:
        case 10:
            return 0x8 | 1;
        case 100:
            return 0x8 | 5;
        case 83:
            return 0x8 | 4;
        case 50:
            return 0x8 | 3;
        case 40:
            return 0x8 | 2;
        default:
            return 0;
    }
}

// Writes the bit both ways, so a switch that is now off also clears a bit left set earlier. The
// other bits of the word stay as they are.
void SetBit(std::uint32_t& word, int bit, bool on) {
    word = on ? word | (1u << bit) : word & ~(1u << bit);
}

}  // namespace

// Works on top of what m_NewInfoBlock already holds: a switch that is off or a number key that is
// empty leaves its bytes unchanged. The word at 222 is the exception and is written on each call.
void PutFeatureSwitches(CSlotDevice& device) {
    std::uint8_t* b = device.m_NewInfoBlock;
    if (IsOne(param_ini::kDEVSLPEnable)) {
        b[110] = 1;
    }
    if (IsOne(param_ini::kDisableNCQ)) {
        b[111] = 2;
    }
    // Comes after the disable switch and writes the same byte, so with both keys at 1 the byte
    // ends as 1.
    if (IsOne(param_ini::kEnableNCQ)) {
        b[111] = 1;
    }
    if (IsOne(param_ini::kDisable48BitCommand)) {
        b[112] = 2;
    }
    if (const auto peCycle = TextNumber(param_ini::kPECycle, 10)) {
        PutLe32(b + 120, *peCycle);
    }
    if (const auto peCycleD1 = TextNumber(param_ini::kPECycleD1, 10)) {
        PutLe32(b + 256, *peCycleD1);
    }
    // Byte 113 is shared by the two DMA keys: either one sets it, and each mode word has its own
    // place. Both modes are read as hexadecimal, so "20" is stored as 32.
    if (const auto multiDma = TextNumber(param_ini::kSetMultiDMAMode, 16)) {
        b[113] = 1;
        PutLe16(b + 114, *multiDma);
    }
    if (const auto ultraDma = TextNumber(param_ini::kSetUltraDMAMode, 16)) {
        b[113] = 1;
        PutLe16(b + 116, *ultraDma);
    }
    // Plain on/off keys with one byte each; a new key of this kind needs only a row with its
    // offset.
    const struct {
        const IniSetting& setting;
        std::size_t offset;
    } flags[] = {{param_ini::kUltraMLC, 118},
                 {param_ini::kSATASSCEnable, 204},
                 {param_ini::kHIPMSupport, 205},
                 {param_ini::kDIPMSupport, 206},
                 {param_ini::kAPSSupport, 207}};
    for (const auto& flag : flags) {
        if (IsOne(flag.setting)) {
            b[flag.offset] = 1;
        }
    }
    // Byte 220 is shared as well: it is set when at least one of the two background times is
    // given. A time of "0" counts as given.
    if (const auto clean = TextNumber(param_ini::kTimeToDoBGClean, 10)) {
        b[220] = 1;
        PutLe32(b + 212, *clean);
    }
    if (const auto copy = TextNumber(param_ini::kTimeToDoBGCopy, 10)) {
        b[220] = 1;
        PutLe32(b + 216, *copy);
    }
    if (IsOne(param_ini::kSwiftFlushEnable)) {
        b[221] = 1;
    }
    const std::string ssdSize = Text(param_ini::kSSDSize);
    std::uint32_t pma = 0;
    // Only the start of the text is compared, without regard to case, so "m.2 2280" selects the
    // M.2 value.
    if (platform::StartsWithNoCase(ssdSize, "2.5")) {
        pma = 0xA433;
    } else if (platform::StartsWithNoCase(ssdSize, "M.2")) {
        pma = 0xA413;
    }
    // An explicit setting wins over the value chosen by size, even when it is 0. It is read as
    // decimal: 42035 gives the same word as 0xA433.
    if (const auto setting = TextNumber(param_ini::kPMASetting, 10)) {
        pma = *setting;
    }
    // With no known size and no explicit setting this stores 0 over the earlier word.
    PutLe16(b + 222, pma);
    if (IsOne(param_ini::kNOPWICEnable)) {
        b[224] = 1;
    }
    if (IsOne(param_ini::kIndustrialSpecification)) {
        // Sets one bit and keeps the others, since byte 510 holds more than this switch.
        b[510] |= 0x02;
    }
    if (const auto pool = TextNumber(param_ini::kSLCPoolSize, 10)) {
        b[203] = 1;
        PutLe32(b + 136, *pool);
    }
}

// Changes a record in place. The word at 12 and the flags at 15 are read, altered in local copies
// and written back together near the end, so bits not named here survive. The flags and the CE map
// at 19 sit on odd offsets and go through the byte-wise helpers.
void PutRecordFields(CSlotDevice& device, std::uint8_t* record) {
    record[14] =
        static_cast<std::uint8_t>(platform::TextToUnsigned(Text(param_ini::kFixedTemperature), 16));
    std::uint32_t word12 = Le16(record + 12);
    // Only the lowest bit of the number counts: 3 sets the bit, 2 clears it.
    SetBit(word12, 0, (Number(param_ini::kMPEraseCheckStatus) & 1) != 0);
    std::uint32_t flags = Le32(record + 15);
    // The old clock code is cleared together with its "known" bit, so an unlisted clock leaves all
    // four bits at 0.
    flags =
        (flags & ~0xFu) | WriteClockBits(platform::TextToInt(Text(param_ini::kFlashWriteClock)));
    // Must run before the CE map is replaced below: the bit reflects the map already in the
    // record, not the one of this device. When the key is 0, bit 1 keeps its old state.
    if (Number(param_ini::kAutoCapacityDynamicCE) != 0) {
        const bool dynamic = Le16(record + 19) != 0;
        SetBit(word12, 1, dynamic);
        device.WriteReport(platform::Format("Get AutoCap_DynamicCE_En=%d", dynamic ? 1 : 0), true);
    }
    // The mask keeps a large number out of the neighbouring fields. Clock 200, board type 2 and
    // user type 1 give 0xF | 0x20 | 0x100 = 0x12F in the low 16 bits.
    flags = (flags & ~0xF0u) | (static_cast<std::uint32_t>(Number(param_ini::kMPBoardType)) & 15)
                                   << 4;
    flags = (flags & ~0xFF00u) | (static_cast<std::uint32_t>(Number(param_ini::kMPUserType)) & 255)
                                     << 8;
    SetBit(flags, 22, IsOne(param_ini::kDisableSmartC4));
    SetBit(flags, 21, IsOne(param_ini::kDisableSmartC7));
    PutLe16(record + 12, word12);
    PutLe32(record + 15, flags);
    // Written before the map is replaced, so the report shows the old and the new map side by
    // side.
    device.WriteReport(
        platform::Format("Run Info CE map=%x, CE map=%x", Le16(record + 19), device.m_CEMap), true);
    // A map of 0 does not erase the one in the record.
    if (device.m_CEMap != 0) {
        PutLe16(record + 19, device.m_CEMap);
        device.WriteReport(platform::Format("Set CE map=%x", device.m_CEMap), true);
    }
}

void PutFlashTuning(CSlotDevice& device) {
    std::uint8_t* b = device.m_NewInfoBlock;
    // The preset goes in first, so that the single keys in the table below, which share these
    // three offsets, can override it.
    if (IsOne(param_ini::kEnableODT)) {
        b[237] = 1;
        b[238] = 2;
        b[263] = 3;
    }
    const struct {
        const IniSetting& setting;
        std::size_t offset;
    } tuning[] = {
        {param_ini::kFlashInterface, 107}, {param_ini::kFlashClock, 108},
        {param_ini::kFlashODT, 263},       {param_ini::kFlashDrive, 7},
        {param_ini::kPadODTEnable, 237},   {param_ini::kPadODT, 238},
        {param_ini::kPadDriveEnable, 8},   {param_ini::kPadDriveALE, 9},
        {param_ini::kPadDriveCLE, 10},     {param_ini::kPadDriveWE, 11},
        {param_ini::kPadDriveRE, 12},      {param_ini::kPadDriveFRDY, 13},
        {param_ini::kPadDriveWP, 14},      {param_ini::kPadDriveDQS, 15},
        {param_ini::kPadDriveDATA, 16},    {param_ini::kPadDriveCE, 17},
    };
    for (const auto& entry : tuning) {
        const int value = Number(entry.setting);
        // 0 means "not set" and keeps the byte, so FlashODT = 0 leaves the preset 3 in place,
        // while FlashODT = 2 replaces it.
        if (value != 0) {
            b[entry.offset] = static_cast<std::uint8_t>(value);
        }
    }
}

void PutWindowScan(const CSlotDevice& device, std::uint8_t* block) {
    // There is room for two channels only: channel 1 uses offsets 310 and 314, and a third would
    // put its read value at 312, over the write value of channel 0.
    for (std::uint32_t c = 0; c < device.m_ChannelCount && c < 2; ++c) {
        PutLe16(block + 308 + 2 * c, device.m_ScanValueRe[c]);
        PutLe16(block + 312 + 2 * c, device.m_ScanValueWr[c]);
    }
    block[386] = static_cast<std::uint8_t>(device.m_ReadMaxDuty[0]);
    block[387] = static_cast<std::uint8_t>(device.m_ReadMaxDuty[1]);
    // A value of 256 or more does not fit the byte, and the block then keeps what it had.
    if (device.m_SysInfoByte244 < 256) {
        block[316] = static_cast<std::uint8_t>(device.m_SysInfoByte244);
    }
    if (device.m_SysInfoByte245 < 256) {
        block[317] = static_cast<std::uint8_t>(device.m_SysInfoByte245);
    }
}

// One slot per byte of the block; an empty slot means no override, which keeps it apart from an
// override to 0.
std::array<std::optional<std::uint8_t>, 512> ByteOverrides(const std::string& file,
                                                           const std::string& section) {
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : platform::GetProfileSection(file, section)) {
        // Keys are matched in lower case on both sides. emplace does not replace an entry, so of
        // two equal keys the first in the section counts.
        values.emplace(platform::ToLowerAscii(key), value);
    }
    std::array<std::optional<std::uint8_t>, 512> bytes;
    for (int n = 0; n < 512; ++n) {
        const auto found =
            values.find(platform::ToLowerAscii(platform::Format(param_ini::kByteKeyFormat, n)));
        if (found == values.end()) {
            continue;
        }
        // At most two characters are used, so "1F0" gives 0x1F and "5" gives 5. A value that does
        // not begin with a hexadecimal digit is skipped like a missing key.
        const std::string text = platform::Trim(found->second).substr(0, 2);
        if (!text.empty() && std::isxdigit(static_cast<unsigned char>(text[0])) != 0) {
            bytes[n] = static_cast<std::uint8_t>(platform::TextToUnsigned(text, 16));
        }
    }
    return bytes;
}

}  // namespace infoblock
