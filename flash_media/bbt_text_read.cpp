// Reading BBT.txt back: the bad-block sections into a table, the two records from their RAW
// dumps. The file may have been edited by hand, so every field is parsed within bounds; the
// readers never fail, a missing file or section leaves the caller's table or record as it was.
#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "flash_media/bbt_geometry.h"
#include "flash_media/bbt_text_sections.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "slot_engine/ce_numbering.h"
#include "slot_engine/slot_device.h"

namespace {

constexpr std::size_t kMaxLine = 511;  // longer lines are read as several
// An entry or RAW dump that runs on without its ';' is given up beyond this.
constexpr std::size_t kMaxCollected = 1024 * 1024;

// The file's lines, trimmed, each at most kMaxLine characters; false when it cannot be read.
bool ReadTrimmedLines(const std::string& path, std::vector<std::string>& lines,
                      std::vector<bool>& opensWithBracket) {
    std::string bytes;
    if (!platform::FileExists(path) || !platform::ReadWholeFile(path, bytes)) {
        return false;
    }
    std::string line;
    auto take = [&] {
        opensWithBracket.push_back(!line.empty() && line[0] == '[');
        lines.push_back(platform::Trim(line));
        line.clear();
    };
    for (char c : bytes) {
        line += c;
        if (c == '\n' || line.size() == kMaxLine) {
            take();
        }
    }
    if (!line.empty()) {
        take();
    }
    return true;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

std::string Without(std::string text, const std::string& part) {
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
    return text;
}

// A decimal number of 1 to 3 digits.
bool ParseSmallDecimal(const std::string& text, std::uint32_t& value) {
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        return false;
    }
    value = static_cast<std::uint32_t>(platform::TextToInt(text));
    return true;
}

// "CE_%02d/Die_%02d = ..." of a collected entry.
bool ParseEntryPosition(const std::string& entry, std::uint32_t& ce, std::uint32_t& die) {
    const std::size_t slash = entry.find('/');
    const std::size_t equals = slash == std::string::npos ? slash : entry.find('=', slash);
    if (slash == std::string::npos || equals == std::string::npos || slash == 0 ||
        equals == slash + 1) {
        return false;
    }
    return ParseSmallDecimal(platform::Trim(Without(entry.substr(0, slash), "CE_")), ce) &&
           ParseSmallDecimal(
               platform::Trim(Without(entry.substr(slash + 1, equals - slash - 1), "Die_")), die);
}

// The record of a "[RDT Info]" or "[BBT Parameter]" RAW dump; false when there is none.
bool ReadRawRecord(const std::string& path, const char* header, std::uint8_t* record64) {
    std::vector<std::string> lines;
    std::vector<bool> brackets;
    if (!ReadTrimmedLines(path, lines, brackets)) {
        return false;
    }
    bool found = false;
    bool raw = false;
    std::string collected;
    for (const std::string& line : lines) {
        if (!found) {
            found = StartsWith(line, header);
            continue;
        }
        raw = raw || line.find("RAW = ") != std::string::npos;
        if (raw) {
            collected += line + " ";
            if (collected.find(';') != std::string::npos || collected.size() > kMaxCollected) {
                break;
            }
        }
    }
    if (!found || !raw) {
        return false;
    }
    collected = Without(Without(collected, "RAW = "), ";");
    std::array<std::uint8_t, bbt::kRecordBytes> bytes{};
    std::size_t index = 0;
    std::string part;
    for (std::size_t i = 0; i <= collected.size() && index < bytes.size(); ++i) {
        if (i < collected.size() && collected[i] != ' ') {
            part += collected[i];
            continue;
        }
        if (!part.empty()) {
            // One byte is 1 or 2 hexadecimal digits; anything else reads as 0.
            const bool hex = part.size() <= 2 && std::all_of(part.begin(), part.end(), [](char c) {
                                 return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                             });
            bytes[index++] =
                hex ? static_cast<std::uint8_t>(platform::TextToUnsigned(part, 16)) : 0;
            part.clear();
        }
    }
    std::copy(bytes.begin(), bytes.end(), record64);
    return true;
}

}  // namespace

bool CSlotDevice::ReadBBTTextRDTInfo(const std::string& path, std::uint8_t* record64) {
    ReadRawRecord(path, bbt::kRDTInfoHeader, record64);
    return true;
}

bool CSlotDevice::ReadBBTTextParameter(const std::string& path, std::uint8_t* record64) {
    ReadRawRecord(path, bbt::kParameterHeader, record64);
    return true;
}

bool CSlotDevice::ReadBBTTextBadBlocks(const std::string& path, std::uint8_t* table,
                                       const std::uint8_t* parameterRecord) {
    std::vector<std::string> lines;
    std::vector<bool> brackets;
    if (!ReadTrimmedLines(path, lines, brackets)) {
        return true;
    }
    const bbt::TextSection* section = nullptr;
    bool entryOpen = false;
    std::string collected;
    int ignored = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        if (brackets[n]) {
            ignored += entryOpen ? 1 : 0;
            section = nullptr;
            entryOpen = false;
        }
        if (section == nullptr) {
            for (const bbt::TextSection& candidate : bbt::kTextSections) {
                if (StartsWith(line, candidate.header)) {
                    section = &candidate;
                    break;
                }
            }
            continue;
        }
        if (line.find("CE_") != std::string::npos) {
            entryOpen = true;
            collected.clear();
        }
        if (!entryOpen) {
            continue;
        }
        collected += line + " ";
        if (collected.find(';') == std::string::npos) {
            if (collected.size() > kMaxCollected) {
                ++ignored;
                entryOpen = false;
            }
            continue;
        }
        entryOpen = false;
        std::uint32_t position = 0;
        std::uint32_t die = 0;
        bbt::DieLocation at;
        // The entry names its CE by position; the table counts CE indexes.
        const int index = ParseEntryPosition(collected, position, die)
                              ? CeNumbering::Of(*this).Index(static_cast<int>(position))
                              : -1;
        const auto ce = static_cast<std::uint32_t>(index);
        if (index < 0 || ce >= bbt::kCeCodes) {
            ++ignored;
        } else if (!bbt::IsAbsentCe(parameterRecord, ce)) {
            if (!bbt::LocateDie(parameterRecord, m_ChannelCount, ce, die, at)) {
                ++ignored;
            } else {
                MarkBBTTextAddresses(table, collected, ce, die, parameterRecord, section->flagMask,
                                     section->failBits);
            }
        }
    }
    if (ignored > 0) {
        WriteReport(
            platform::Format("BBT.txt: %d entries outside the table geometry ignored", ignored),
            true);
    }
    return true;
}
