// The 512-byte info block: the built-in template every composition starts from, the text fields
// stored in swapped pairs (as ATA IDENTIFY strings are), the little-endian numbers, and the two
// ways a capacity in GB becomes a sector count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace infoblock {

inline constexpr std::size_t kBytes = 512;
inline constexpr char kMaker[] = "Velmor";
inline constexpr std::size_t kMakerBytes = 6;
inline constexpr std::size_t kSerialOffset = 18, kSerialChars = 20;
inline constexpr std::size_t kModelOffset = 38, kModelChars = 40;
// '3' when a custom firmware name follows, else 0.
inline constexpr std::size_t kCustomFwPresentOffset = 78;
inline constexpr std::uint8_t kCustomFwPresent = '3';
inline constexpr std::size_t kCustomFwOffset = 79, kCustomFwChars = 8;
inline constexpr std::size_t kCompanyIdOffset = 87;
inline constexpr std::size_t kFlashCEOffset = 89;
inline constexpr std::size_t kCapacityOffset = 100;
inline constexpr std::size_t kFlashInterfaceOffset = 107;
inline constexpr std::size_t kFlashClockOffset = 108;
inline constexpr std::size_t kRecordOffset = 401, kRecordBytes = 64;
inline constexpr std::size_t kWorkOrderOffset = 476, kWorkOrderChars = 16;
inline constexpr std::size_t kRDTVersionOffset = 492, kRDTVersionChars = 8;
// Flags: bit 0 the drive has been through the RMA test, bit 1 an industrial-grade drive.
inline constexpr std::size_t kFlagsOffset = 510;
inline constexpr std::uint8_t kRMATestedBit = 0x01;
// The good-card mark: one bit per production stage passed, and the upload mark.
inline constexpr std::size_t kMarkOffset = 511;
inline constexpr std::uint8_t kMarkPreTest = 0x01, kMarkQC = 0x02, kMarkBurnIn = 0x04,
                              kMarkPCBurnIn = 0x10, kMarkUpload = 0x20;

// The built-in template: maker name, pad drive strengths 0x0C, blank identity fields with the
// default model name, 'P' at byte 91.
void PutTemplate(std::uint8_t* block);
bool HasMaker(const std::uint8_t* block);

// `text` into `width` bytes from `at`, two characters at a time, second character first; the
// field is blank-filled first and a longer text is cut to the field. The first byte of the pair
// that holds an odd text's last character keeps `oddFill` (a blank, or 0 in the RDT fields).
void PutSwappedText(std::uint8_t* at, std::size_t width, const std::string& text,
                    std::uint8_t oddFill = ' ');
// A swapped-pair field read back as text, trailing blanks stripped.
std::string SwappedText(const std::uint8_t* at, std::size_t width);
// `text` in plain order into `width` blank-filled bytes, cut to the field.
void PutPlainText(std::uint8_t* at, std::size_t width, const std::string& text);

void PutLe16(std::uint8_t* at, std::uint32_t value);
void PutLe32(std::uint8_t* at, std::uint32_t value);
std::uint32_t Le16(const std::uint8_t* at);
std::uint32_t Le32(const std::uint8_t* at);

// The IDEMA sector count of `gb` GB: (G - 50) x 1953504 + 97696368, truncated; nothing when it
// does not fit 32 bits.
std::optional<std::uint32_t> IdemaSectors(float gb);
// G x P x 1024 x 2048, truncated; G and P single precision, the product double. Nothing when it
// does not fit 32 bits.
std::optional<std::uint32_t> PercentSectors(float gb, float percent);

// "%c%c%c%d.%02x" of the five MP tool version bytes at `at`.
std::string ToolVersionText(const std::uint8_t* at);

}  // namespace infoblock
