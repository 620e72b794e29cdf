/*
 * Builds the byte record that carries the pad and drive settings to the controller. A new record
 * starts as zeros with the data line pattern and the two drive codes; the configuration is then
 * laid over it in three layers: option values, the LDPC limit, and single byte overrides. A later
 * layer replaces what an earlier one wrote, so their order matters. The summary lines read the
 * finished record and should be made last.
 */
#include "flash_media/sdll_pad_drive_record.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace sdll {
namespace {

// Ties one setting to its byte in the record. PadDriveSummaryLines prints the same bytes by fixed
// index, so a changed position must be changed there too.
struct ByteKey {
    IniSetting setting;
    std::size_t byte;
};

// In the order they are applied.
constexpr ByteKey kOptionBytes[] = {
    {param_ini::kFlashInterface, 0}, {param_ini::kFlashClock, 1},   {param_ini::kFlashODT, 2},
    {param_ini::kFlashDrive, 3},     {param_ini::kPadODTEnable, 4}, {param_ini::kPadODT, 5},
    {param_ini::kPadDriveEnable, 6}, {param_ini::kPadDriveALE, 7},  {param_ini::kPadDriveCLE, 8},
    {param_ini::kPadDriveWE, 9},     {param_ini::kPadDriveRE, 10},  {param_ini::kPadDriveFRDY, 11},
    {param_ini::kPadDriveWP, 12},    {param_ini::kPadDriveDQS, 13}, {param_ini::kPadDriveDATA, 14},
    {param_ini::kPadDriveCE, 15},    {param_ini::kRound, 16},       {param_ini::kScanInterval, 17},
};

constexpr std::size_t kLdpcLimitByte = 18;
// Text widths of the values read: the LDPC limit and a Byte_n override.
constexpr std::size_t kScanLdpcErrorBitChars = 9;
// The text is cut to this width before it is trimmed, so leading blanks use up part of it.
constexpr std::size_t kByteKeyChars = 4;
constexpr std::size_t kOverridableBytes = 512;

constexpr std::size_t kRunOneUnit = 12;
constexpr std::size_t kRunTwoUnit = 24;
constexpr std::size_t kRunTwoBytes = 8 * kRunTwoUnit;

int HexDigit(char c) {
    // The character is converted to unsigned char first because the ctype functions are undefined
    // for negative values.
    if (!std::isxdigit(static_cast<unsigned char>(c))) {
        return -1;
    }
    return std::isdigit(static_cast<unsigned char>(c))
               ? c - '0'
               : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// At most the first two characters, as far as they are hexadecimal digits; none leaves `byte`.
void ApplyHexByte(const std::string& text, std::uint8_t& byte) {
    int value = 0;
    std::size_t digits = 0;
    // "1F" gives 1 * 16 + 15 = 31 and "5" gives 5. Reading stops at the first other character, so
    // "0x1F" yields the single digit 0 and sets the byte to 0.
    while (digits < 2 && digits < text.size() && HexDigit(text[digits]) >= 0) {
        value = value * 16 + HexDigit(text[digits]);
        ++digits;
    }
    if (digits > 0) {
        byte = static_cast<std::uint8_t>(value);
    }
}

}  // namespace

// Writes 96 + 192 + 1 + 191 + 2 = 482 bytes through one running index, so kDataLinePatternBytes
// must not be smaller than that. Each unit is repeated for the eight data bits, with b holding
// only bit k and nb its complement: 0x04 and 0xFB for k = 2.
std::array<std::uint8_t, kDataLinePatternBytes> DataLinePattern() {
    std::array<std::uint8_t, kDataLinePatternBytes> pattern{};
    std::size_t at = 0;
    for (int k = 0; k < 8; ++k) {
        const std::uint8_t b = static_cast<std::uint8_t>(1u << k);
        const std::uint8_t nb = static_cast<std::uint8_t>(~b);
        const std::uint8_t unit[kRunOneUnit] = {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF,
                                                nb,   b,    nb,   b,    nb,   b};
        for (std::uint8_t value : unit) {
            pattern[at++] = value;
        }
    }
    // The start of the second run is remembered because the third run is copied from it.
    const std::size_t runTwo = at;
    for (int k = 0; k < 8; ++k) {
        const std::uint8_t b = static_cast<std::uint8_t>(1u << k);
        const std::uint8_t nb = static_cast<std::uint8_t>(~b);
        const std::uint8_t unit[kRunTwoUnit] = {b, 0xFF, 0xFF, b,    0x00, nb, nb,   0x00,
                                                b, 0xFF, nb,   0x00, 0xFF, b,  0x00, nb,
                                                b, 0xFF, 0x00, nb,   0xFF, b,  nb,   0x00};
        for (std::uint8_t value : unit) {
            pattern[at++] = value;
        }
    }
    // The leading zero shifts the copy by one byte, so what stood at an even position of the
    // second run stands at an odd one here. The loop leaves out the last byte, which keeps this
    // run at 192 bytes as well.
    pattern[at++] = 0x00;
    for (std::size_t i = 0; i + 1 < kRunTwoBytes; ++i) {
        pattern[at++] = pattern[runTwo + i];
    }
    pattern[at++] = 0x00;
    pattern[at++] = 0x00;
    return pattern;
}

PadDriveRecord NewPadDriveRecord(std::uint8_t interfaceCode, std::uint8_t clockCode) {
    PadDriveRecord record{};
    const auto pattern = DataLinePattern();
    std::copy(pattern.begin(), pattern.end(), record.begin() + kDataLinePatternOffset);
    record[0] = interfaceCode;
    record[1] = clockCode;
    return record;
}

void ApplyPadDriveSettings(PadDriveRecord& record, const std::string& paramPath) {
    for (const ByteKey& entry : kOptionBytes) {
        const int value = ReadIniNumber(paramPath, entry.setting);
        // Zero means no setting and keeps what the record holds, so an option cannot clear a byte;
        // a Byte_n override of "00" can.
        if (value != 0) {
            record[entry.byte] = static_cast<std::uint8_t>(value);
        }
    }
    const std::string limitText = platform::Trim(
        ReadIniText(paramPath, param_ini::kScanLDPCErrorBit, kScanLdpcErrorBitChars));
    const std::uint32_t limit =
        limitText.empty() ? kDefaultLdpcErrorBitLimit : platform::TextToUnsigned(limitText, 16);
    // The limit is stored low byte first: 0x01A4 puts 0xA4 in byte 18 and 0x01 in byte 19.
    record[kLdpcLimitByte] = static_cast<std::uint8_t>(limit);
    record[kLdpcLimitByte + 1] = static_cast<std::uint8_t>(limit >> 8);

    // One read of the section instead of 512 key reads; as with a key read, the first entry of
    // a name counts.
    std::map<std::string, std::string> byteTexts;
    for (const auto& [key, value] :
         platform::GetProfileSection(paramPath, param_ini::kScanSdllPara)) {
        // Names are lowered here and in the lookup below so that they match whatever their case;
        // emplace leaves an existing entry alone.
        byteTexts.emplace(platform::ToLowerAscii(key), value);
    }
    // Applied last, so an override can replace any of these bytes, including the option values and
    // the pattern.
    for (std::size_t n = 0; n < kOverridableBytes; ++n) {
        const auto found = byteTexts.find(platform::ToLowerAscii(
            platform::Format(param_ini::kScanSdllByteFormat, static_cast<int>(n))));
        if (found != byteTexts.end()) {
            ApplyHexByte(platform::Trim(found->second.substr(0, kByteKeyChars)), record[n]);
        }
    }
}

std::vector<std::string> PadDriveSummaryLines(const PadDriveRecord& r) {
    return {
        platform::Format("FlashMode : %d FlashClock : %d FlashODT : %d Flash(NAND)Drive : %d "
                         "PadODTEnable : %d PadODT : %d ",
                         r[0], r[1], r[2], r[3], r[4], r[5]),
        platform::Format("PADDriveEnable : %d ALEPads : %d CLEPads : %d WEPads : %d REPads : %d "
                         "FRDYPads : %d ",
                         r[6], r[7], r[8], r[9], r[10], r[11]),
        platform::Format("WPPads : %d DQSPads : %d DataPads : %d CEPads : %d ScanRound : %d Scan "
                         "Interval : %d ",
                         r[12], r[13], r[14], r[15], r[16], r[17]),
        platform::Format("Scan_LDPC_Error_Bit : 0x%02X%02X ", r[19], r[18]),
    };
}

}  // namespace sdll
