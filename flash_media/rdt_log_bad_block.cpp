/*
 * Decodes a raw bad-block log held in memory into counts and comma-separated text rows.
 * ScanBadBlockLog steps through the 32-byte groups; a record whose CE, channel and plane are in
 * range goes to Count, which indexes the tables by the raw CE, and then to RowText, which prints
 * the CE's position instead. The end mark stops that pass and hands over to EccSectionWalker,
 * which reads 4-byte entries from a later page. ScanLoopMarks is a separate pass for loop marks
 * alone. Results leave through the counts, the returned scan and the caller's sinks.
 */
#include "flash_media/rdt_log_bad_block.h"

#include "platform/text.h"

namespace rdtlog {
namespace {

constexpr std::uint8_t kFiller[4] = {0x20, 0x20, 0x20, 0x20};
constexpr std::uint8_t kEccSectionMark[4] = {0xCC, 0x33, 0xCC, 0x33};
constexpr std::uint8_t kEccSectionEnd[4] = {0x33, 0xCC, 0x33, 0xCC};
constexpr std::size_t kEccEntryBytes = 4;
constexpr std::uint8_t kFactoryBad = 1;
constexpr std::uint8_t kLoopMark = 15;
constexpr std::uint8_t kEndOfLog = 255;
constexpr std::uint16_t kNoBlock = 0xFFFF;

// A stage outside 0 to 3 gives an empty string, so its column stays empty but the row keeps its
// column count.
const char* StageText(unsigned stage) {
    switch (stage) {
        case 0:
            return "Pre read";
        case 1:
            return "Erase";
        case 2:
            return "Program";
        case 3:
            return "Post Read";
        default:
            return "";
    }
}

// The shared table is asked first, so the cases here apply just to codes it returns null for. A
// code found in neither is still shown, in hex.
std::string KindText(std::uint8_t kind) {
    if (const char* shared = SharedFailKindText(kind)) {
        return shared;
    }
    switch (kind) {
        case 7:
            return "Read data compare fail(data all 0xff)";
        case 8:
            return "Trigger command time out";
        case 255:
            return "end of log";
        default:
            return platform::Format("%02x:un_known", kind);
    }
}

// Byte 0 selects the layout: a loop mark returns before the block fields are read, a factory bad
// block has NA for step, stage and over-threshold bits, and other kinds fill those columns.
std::string RowText(const std::uint8_t* record, const CeNumbering& ces) {
    const int ce = ces.Position(record[1]);
    const int channel = record[2];
    const int totalLoops = record[3];
    const int runLoop = record[8];
    if (record[0] == kLoopMark) {
        return platform::Format("%s,%d,%d,%s,%s,%d,%d,%s,%s,%s,%s", "Loop Mark", ce, channel, "NA",
                                "NA", totalLoops, runLoop, "NA", "NA", "NA", "NA");
    }
    const int plane = record[31];
    const unsigned block = Le16(record + 4);
    const int page = Le16(record + 6);
    const int runCycle = record[9];
    const unsigned timeStamp = Le24(record + 13);
    if (record[0] == kFactoryBad) {
        return platform::Format("%s,%d,%d,%d,0x%x,%d,%d,%d,%d,%s,%s,%s,%u",
                                KindText(record[0]).c_str(), ce, channel, plane, block, page,
                                totalLoops, runLoop, runCycle, "NA", "NA", "NA", timeStamp);
    }
    const std::string overBits = platform::Format("%d", Le16(record + 11));
    // Byte 10 packs two fields, the step in the high nibble and the stage in the low one: 0x32
    // prints step 3 and "Program".
    return platform::Format(
        "%s%s,%d,%d,%d,0x%x,%d,%d,%d,%d,%d,%s,%s,%u", KindText(record[0]).c_str(),
        record[30] != 0 ? "(SLC Mode)" : "", ce, channel, plane, block, page, totalLoops, runLoop,
        runCycle, record[10] >> 4, StageText(record[10] & 0x0F), overBits.c_str(), timeStamp);
}

// CE, channel and plane are used as indexes unchecked, so the caller must have tested them against
// the table sizes. A record marks its CE and channel present even when it raises no counter, as a
// loop mark with byte 30 zero does.
void Count(const std::uint8_t* record, std::uint32_t planes, BadBlockCounts& counts) {
    const int ce = record[1];
    const int channel = record[2];
    const int plane = record[31];
    const bool slc = record[30] != 0;
    counts.present[ce][channel] = true;
    if (record[0] == kFactoryBad) {
        ++counts.early[ce][channel][plane];
    } else if (record[0] >= 2 && record[0] <= 8 && !slc) {
        ++counts.later[ce][channel][plane];
    }
    const std::uint16_t block = Le16(record + 4);
    if (slc && block != kNoBlock) {
        // An SLC record's plane is its block's; a drive without a plane count has one.
        const std::uint32_t slcPlane = block % (planes == 0 ? 1 : planes);
        // Block 5 of a 2-plane drive counts for plane 1. A plane count above 4 could give an index
        // past the table, so such a remainder is not counted.
        if (slcPlane < 4) {
            ++counts.slcLater[ce][channel][slcPlane];
        }
    }
}

// Reads the ECC-bit section in place. It keeps only a pointer to the log, so the log's memory must
// outlive the walker.
class EccSectionWalker {
public:
    EccSectionWalker(const std::uint8_t* log, std::size_t size, std::uint64_t pageBytes,
                     const CeNumbering& ces)
        : m_Log(log), m_Size(size), m_PageBytes(pageBytes), m_Ces(ces) {}

    // Where the section after the end mark at `markOffset` begins: the first page that does not
    // begin below the mark's last byte, when it starts with CC 33 CC 33.
    bool SectionAfter(std::size_t markOffset, std::size_t& start) const {
        if (m_PageBytes == 0) {
            return false;
        }
        const std::uint64_t lastByte = markOffset + kBadBlockGroupBytes - 1;
        // Rounds up to a page: with 4096-byte pages a mark at 4064 ends at byte 4095 and gives
        // 4096, while a mark at 4096 gives 8192.
        const std::uint64_t page = (lastByte + m_PageBytes - 1) / m_PageBytes * m_PageBytes;
        // The page is compared with the size first, so the unsigned subtraction after it cannot
        // wrap.
        if (page > m_Size || m_Size - page < sizeof kEccSectionMark ||
            !HasMark(m_Log + page, kEccSectionMark)) {
            return false;
        }
        start = static_cast<std::size_t>(page);
        return true;
    }

    // Lists the entries from the section at `start` on. Filler groups are passed over, and an
    // end mark leads to the next section, as in the record part of the log.
    void Walk(std::size_t start, const RowSink& eccBit) const {
        std::size_t at = start + sizeof kEccSectionMark;
        while (at + kEccEntryBytes <= m_Size) {
            const std::uint8_t* entry = m_Log + at;
            // Filler and end marks are looked for only on a 32-byte boundary with a whole group
            // left. Anywhere else the same bytes are read as an entry.
            if (at % kBadBlockGroupBytes == 0 && at + kBadBlockGroupBytes <= m_Size) {
                if (HasMark(entry, kFiller)) {
                    at += kBadBlockGroupBytes;
                    continue;
                }
                if (HasMark(entry, kAA55EndMark)) {
                    std::size_t next = 0;
                    if (!SectionAfter(at, next)) {
                        return;
                    }
                    // The next section begins beyond the end mark just read, so the walk moves
                    // forward and cannot loop.
                    at = next + sizeof kEccSectionMark;
                    continue;
                }
            }
            // Tested at each entry, since the section may end in the middle of a group.
            if (HasMark(entry, kEccSectionEnd)) {
                return;
            }
            eccBit(platform::Format("%d,0x%x,%d", m_Ces.Position(entry[0]), Le16(entry + 2),
                                    entry[1]));
            at += kEccEntryBytes;
        }
    }

private:
    const std::uint8_t* m_Log;
    std::size_t m_Size;
    std::uint64_t m_PageBytes;
    CeNumbering m_Ces;
};

}  // namespace

BadBlockScan ScanBadBlockLog(const std::uint8_t* log, std::size_t size, std::uint64_t pageBytes,
                             std::uint32_t planes, const CeNumbering& ces, BadBlockCounts& counts,
                             const RowSink& row, const RowSink& eccBit) {
    BadBlockScan scan;
    bool endOfLog = false;
    std::size_t offset = 0;
    for (; offset + kBadBlockGroupBytes <= size; offset += kBadBlockGroupBytes) {
        const std::uint8_t* record = log + offset;
        if (HasMark(record, kFiller)) {
            continue;
        }
        if (HasMark(record, kAA55EndMark)) {
            const EccSectionWalker section(log, size, pageBytes, ces);
            std::size_t start = 0;
            if (section.SectionAfter(offset, start)) {
                section.Walk(start, eccBit);
            }
            break;
        }
        if (record[1] >= 32 || record[2] >= 4 || record[31] >= 4) {
            continue;
        }
        Count(record, planes, counts);
        // The end-of-log record does not stop the loop. It and the records after it are still
        // counted, but no longer listed.
        endOfLog = endOfLog || record[0] == kEndOfLog;
        if (!endOfLog) {
            row(RowText(record, ces));
            scan.rows = true;
        }
    }
    // The group that holds the end mark is not included: a mark at offset 96 gives 3.
    scan.groupsRead = offset / kBadBlockGroupBytes;
    return scan;
}

// An end mark does not stop this pass, so loop marks behind it are listed too. A tail shorter than
// 32 bytes is left unread.
void ScanLoopMarks(const std::uint8_t* log, std::size_t size, std::uint32_t totalLoops,
                   const CeNumbering& ces, const RowSink& line) {
    for (std::size_t offset = 0; offset + kBadBlockGroupBytes <= size;
         offset += kBadBlockGroupBytes) {
        const std::uint8_t* record = log + offset;
        if (record[0] == kLoopMark && record[3] == totalLoops) {
            line(platform::Format("%s,%d,%d,%d,%d", "Loop Mark", ces.Position(record[1]),
                                  record[2], record[3], record[8]));
        }
    }
}

}  // namespace rdtlog
