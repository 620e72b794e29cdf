// Writing a bad-block table to the drive: the table in chunks of one flash page, addressed by
// the low 16 bits of their byte offset, then the RDT info record in the sector after the table
// padded to whole chunks. The drive keeps its own parameter page.
#include <cstring>

#include "flash_media/bbt_geometry.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "steps/step_code.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint8_t kTableArea = 0;
constexpr char kWriteFailedCode[] = "F_T32";
constexpr char kWriteFailed[] = "Issue Write BBT Command Failed !!!";

}  // namespace

// Sends the table from its start, then one sector with the RDT info record, and stops at the first
// failure, so that sector goes out only after the whole table did. Both rdtInfoRecord and
// checksumOut may be null; a record that is passed in can be changed.
bool CSlotDevice::DoWriteBBT(std::uint8_t* table, std::uint8_t* rdtInfoRecord,
                             const std::uint8_t* parameterRecord, std::uint16_t* checksumOut) {
    const bbt::Geometry geometry = bbt::Geometry::FromRecord(parameterRecord);
    const std::uint32_t size = geometry.sizeSectors;
    // Counted in sectors: a 16 KB page gives 32. The smallest chunk is 2 KB, or 4 sectors, so the
    // divisions below never divide by zero.
    const std::uint32_t chunk =
        bbt::WriteChunkBytes(m_Page16K, m_Page8K, m_Page4K) / bbt::kSectorBytes;
    const std::uint32_t fullChunks = size / chunk;
    const std::uint32_t rest = size % chunk;
    // With 40 sectors and a chunk of 32, the table goes out as 32 and 8 sectors, and the record
    // follows at sector 64, byte 32768, not directly after sector 40.
    const std::uint64_t paddedBytes =
        std::uint64_t{rest == 0 ? size : size + chunk - rest} * bbt::kSectorBytes;

    // The checksum must not reach past the caller's table of `size` sectors.
    const std::uint64_t checksumBytes = bbt::ChecksumBytes(m_BlockCount, m_CECount, m_PlaneNumber);
    if (checksumOut != nullptr && checksumBytes > geometry.TableBytes()) {
        return FailStep(kWriteFailedCode,
                        platform::Format("BBT checksum over %llu bytes past the table of %llu !!!",
                                         static_cast<unsigned long long>(checksumBytes),
                                         static_cast<unsigned long long>(geometry.TableBytes())));
    }

    // The key step is repeated before every single write. The caller's pointer is advanced by the
    // full offset; only the command gets the shortened one.
    const auto send = [this](std::uint8_t* data, std::uint32_t sectors, std::uint64_t offset) {
        if (!DoSetAPKey(1, 300)) {
            return FailCalledStep('T');
        }
        if (!m_Tester->WriteBBT(data, sectors, kTableArea, static_cast<std::uint16_t>(offset))) {
            return FailStep(kWriteFailedCode, kWriteFailed);
        }
        return true;
    };
    for (std::uint32_t i = 0; i < fullChunks; ++i) {
        const std::uint64_t offset = std::uint64_t{i} * chunk * bbt::kSectorBytes;
        if (!send(table + offset, chunk, offset)) {
            return false;
        }
    }
    if (rest != 0) {
        const std::uint64_t offset = std::uint64_t{fullChunks} * chunk * bbt::kSectorBytes;
        // Sent with its real sector count, since the caller's table ends here and holds no
        // padding.
        if (!send(table + offset, rest, offset)) {
            return false;
        }
    }

    std::uint8_t sector[bbt::kSectorBytes] = {};
    // A record without the "VLRT" mark is replaced in the caller's own buffer: its 64 bytes become
    // zero apart from the mark.
    if (rdtInfoRecord != nullptr && std::memcmp(rdtInfoRecord, "VLRT", 4) != 0) {
        std::memset(rdtInfoRecord, 0, bbt::kRecordBytes);
        std::memcpy(rdtInfoRecord, "VLRT", 4);
    }
    if (rdtInfoRecord != nullptr) {
        std::memcpy(sector, rdtInfoRecord, bbt::kRecordBytes);
    } else {
        std::memcpy(sector, "VLRT", 4);
    }
    if (checksumOut != nullptr) {
        *checksumOut = bbt::TableChecksum(table, checksumBytes);
        WriteReport(platform::Format("Write BBT checksum:%x", *checksumOut), true);
        // The checksum is stored low byte first, 0xABCD as CD AB, and copied back so that the
        // caller's record matches the sector sent.
        sector[21] = static_cast<std::uint8_t>(*checksumOut);
        sector[22] = static_cast<std::uint8_t>(*checksumOut >> 8);
        if (rdtInfoRecord != nullptr) {
            rdtInfoRecord[21] = sector[21];
            rdtInfoRecord[22] = sector[22];
        }
    }
    // By now the checksum and the caller's record are already updated, even if this last write
    // fails.
    return send(sector, 1, paddedBytes);
}
