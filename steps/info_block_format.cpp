/*
 * Lays out and reads back the fields of the info block on raw byte pointers, and turns sizes in GB
 * into sector counts. A composition starts with the template, which wipes the block, so the other
 * fields must be written after it. The writers and readers here mirror each other, which lets the
 * check print what the builder stored. None of them knows the block's length: the caller must pass
 * an offset and width that fit.
 */
#include "steps/info_block_format.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"

namespace infoblock {
namespace {

// SATAFIRM, three blanks, SB: the model a drive carries until the configuration names one.
constexpr char kDefaultModel[] = "SATAFIRM   SB";
constexpr std::size_t kPadDriveOffset = 9, kPadDriveBytes = 9;
constexpr std::uint8_t kPadDriveDefault = 0x0C;
constexpr std::size_t kBlankOffset2 = 270, kBlankBytes2 = 20;
constexpr std::size_t kMarkPOffset = 91;

}  // namespace

void PutTemplate(std::uint8_t* block) {
    std::memset(block, 0, kBytes);
    std::memcpy(block, kMaker, kMakerBytes);
    std::memset(block + kPadDriveOffset, kPadDriveDefault, kPadDriveBytes);
    std::memset(block + kSerialOffset, ' ', kSerialChars);
    PutSwappedText(block + kModelOffset, kModelChars, kDefaultModel);
    block[kMarkPOffset] = 'P';
    std::memset(block + kBlankOffset2, ' ', kBlankBytes2);
}

bool HasMaker(const std::uint8_t* block) {
    return std::memcmp(block, kMaker, kMakerBytes) == 0;
}

void PutSwappedText(std::uint8_t* at, std::size_t width, const std::string& text,
                    std::uint8_t oddFill) {
    // The width must be even: i ^ 1 would reach one byte past an odd field. "ABC" in four bytes
    // becomes B, A, oddFill, C.
    std::memset(at, ' ', width);
    const std::size_t count = std::min(text.size(), width);
    for (std::size_t i = 0; i < count; ++i) {
        at[i ^ 1] = static_cast<std::uint8_t>(text[i]);
    }
    // The count is taken after the cut, so a text that fills the field has no odd byte.
    if (count % 2 == 1) {
        at[count - 1] = oddFill;  // the first byte of the last pair
    }
}

std::string SwappedText(const std::uint8_t* at, std::size_t width) {
    std::string text;
    for (std::size_t i = 0; i < width; ++i) {
        text += static_cast<char>(at[i ^ 1]);
    }
    return platform::TrimRight(text);
}

void PutPlainText(std::uint8_t* at, std::size_t width, const std::string& text) {
    std::memset(at, ' ', width);
    std::memcpy(at, text.data(), std::min(text.size(), width));
}

void PutLe16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(std::uint8_t* at, std::uint32_t value) {
    // PutLe16 keeps only the low 16 bits, so the value needs no mask.
    PutLe16(at, value);
    PutLe16(at + 2, value >> 16);
}

std::uint32_t Le16(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0] | at[1] << 8);
}

std::uint32_t Le32(const std::uint8_t* at) {
    return Le16(at) | Le16(at + 2) << 16;
}

namespace {

// A sector count the block's 32 bits hold, truncated; nothing for one they do not (a huge or
// negative size would otherwise wrap into a capacity the drive then matches).
std::optional<std::uint32_t> FittingSectors(double count) {
    // Written as a negation so that NaN is refused too. By the IDEMA rule 2198 GB still fits and
    // 2199 GB does not.
    if (!(count >= 0 && count < 4294967296.0)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(count);
}

}  // namespace

std::optional<std::uint32_t> IdemaSectors(float gb) {
    // A size of 0 gives 21168 sectors, not 0, so callers must rule it out first.
    return FittingSectors((gb - 50) * 1953504.0 + 97696368.0);
}

std::optional<std::uint32_t> PercentSectors(float gb, float percent) {
    return FittingSectors(static_cast<double>(gb) * static_cast<double>(percent) * 1024.0 * 2048.0);
}

std::string ToolVersionText(const std::uint8_t* at) {
    return platform::Format("%c%c%c%d.%02x", at[0], at[1], at[2], at[3], at[4]);
}

}  // namespace infoblock
