// Writing BBT.txt: the eleven bad-block sections with one entry per CE and die, the RDT info
// record and the BBT parameter record as hexadecimal dumps, long lines wrapped.
#include <algorithm>
#include <cstring>

#include "flash_media/bbt_geometry.h"
#include "flash_media/bbt_text_sections.h"
#include "flash_media/bbt_walk.h"
#include "slot_engine/ce_numbering.h"
#include "platform/device_io.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "platform/window_ui.h"

namespace {

// The indent equals the length of the text before the first address, "        CE_00/Die_00 = ", so
// wrapped addresses line up. The 60 characters left hold ten addresses of six characters each
// ("0a1b, "), so no address is cut in two, which the reader would not join again.
constexpr std::uint32_t kEntryWidth = 83;
constexpr std::uint32_t kEntryIndent = 23;
// The same fit for the dumps: 62 - 14 = 48 characters are 16 bytes of three characters, so 64
// bytes take four lines and no byte is split.
constexpr std::uint32_t kRawWidth = 62;
constexpr std::uint32_t kRawIndent = 14;
constexpr std::size_t kListBytes = 64 * 1024;

std::string RawLine(const std::uint8_t* record) {
    std::string bytes;
    for (std::uint32_t i = 0; i < bbt::kRecordBytes; ++i) {
        bytes += platform::Format(" %02X", record[i]);
    }
    // The blank after "RAW =" comes from the first byte's own leading blank; ReadRawRecord
    // searches for "RAW = " with it.
    return platform::Format("        RAW =%s;", bytes.c_str());
}

}  // namespace

// Only the part up to and including the first ';' is wrapped; what follows, such as the count
// remark, goes on an indented line of its own. Text without a ';' is wrapped whole.
std::string CSlotDevice::WrapBBTTextLine(const std::string& text, std::uint32_t width,
                                         std::uint32_t indent) {
    const std::size_t semicolon = text.find(';');
    const std::size_t headLength = semicolon == std::string::npos ? text.size() : semicolon + 1;
    // A width not above the indent would leave the loop below a step of zero or a wrapped-around
    // unsigned one, so such text stays on one line.
    if (headLength <= width || width <= indent) {
        return text + "\r\n";
    }
    const std::string head = text.substr(0, headLength);
    const std::string blanks(indent, ' ');
    std::string out = head.substr(0, width) + "\r\n";
    for (std::size_t at = width; at < head.size(); at += width - indent) {
        out += blanks + head.substr(at, width - indent) + "\r\n";
    }
    return out + blanks + text.substr(headLength) + "\r\n";
}

bool CSlotDevice::WriteBBTTextFile(const std::string& path, std::uint32_t ceCount,
                                   const std::uint8_t* parameterRecord,
                                   const std::uint8_t* rdtInfoRecord) {
    // An entry names its CE by position, as the scan listing and the result pages do.
    const CeNumbering ces = CeNumbering::Of(*this);
    std::string text;
    for (const bbt::TextSection& section : bbt::kTextSections) {
        text += std::string(section.header) + "\r\n";
        for (std::uint32_t ce = 0; ce < ceCount; ++ce) {
            // The record plays no part in this choice: a CE that it marks absent still gets its
            // entry lines.
            if (!bbt::SlotSelectsCe(*this, ce)) {
                continue;
            }
            for (std::uint32_t die = 0; die < m_DiePerFlash; ++die) {
                // Two bytes per block of one die, rounded up to whole sectors: 1500 blocks need
                // 3000 bytes and clear 3072. The clearing stops at kListBytes, and m_PageBuffer2
                // loses its earlier content for every entry.
                const std::uint64_t listBytes =
                    (std::uint64_t{m_MaxBlockPerCE} / m_DiePerFlash * 2 + 511) / 512 * 512;
                std::memset(m_PageBuffer2, 0, std::min<std::uint64_t>(listBytes, kListBytes));
                std::uint32_t count = 0;
                ListBBTTextAddresses(m_PageBuffer2, count, ce, die, parameterRecord,
                                     section.flagMask, section.failBits);
                std::string list;
                for (std::uint32_t i = 0; i < count; ++i) {
                    const auto address = static_cast<std::uint16_t>(m_PageBuffer2[2 * i] |
                                                                    m_PageBuffer2[2 * i + 1] << 8);
                    // Addresses lie in the buffer low byte first. 0xFFFF is left out of the list,
                    // while the printed count is that of the buffer.
                    if (address != 0xFFFF) {
                        list += (list.empty() ? "" : ", ") + platform::Format("%04x", address);
                    }
                }
                text +=
                    WrapBBTTextLine(platform::Format("        CE_%02d/Die_%02d = %s; // Count = %d",
                                                     ces.Position(static_cast<int>(ce)), die,
                                                     list.c_str(), count),
                                    kEntryWidth, kEntryIndent);
            }
        }
    }
    // The bracket at the start of this header also ends the last bad-block section when the file
    // is read back.
    text += std::string(bbt::kRDTInfoHeader) + "\r\n";
    text += WrapBBTTextLine(RawLine(rdtInfoRecord), kRawWidth, kRawIndent);
    text += std::string(bbt::kParameterHeader) + "\r\n";
    text += WrapBBTTextLine(RawLine(parameterRecord), kRawWidth, kRawIndent);
    text += "// Done\r\n";

    // Written beside the old file and renamed over it: a failed write keeps the old file.
    if (!platform::WriteWholeFile(path, text)) {
        FailStep("A_x08", platform::Format("Open save file Failed.%d", platform::GetLastOsError()),
                 false);
        platform::ShowMessageBox(m_ErrorMessage);
        return false;
    }
    return true;
}
