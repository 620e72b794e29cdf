// Reading the drive's bad-block table: the parameter page, then the table in chunks of 128
// sectors into a heap buffer of the context, optionally with its checksum.
#include <cstring>

#include "flash_media/bbt_geometry.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "steps/step_code.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::size_t kClearedBytes = 16 * 1024;
constexpr std::uint32_t kChunkSectors = 128;
constexpr std::size_t kChunkBytes = kChunkSectors * bbt::kSectorBytes;
constexpr std::uint8_t kTableArea = 0;
constexpr std::uint8_t kParameterArea = 1;
constexpr char kReadFailed[] = "Issue Read BBT Command Failed !!!";

}  // namespace

bool CSlotDevice::DoReadBBT(std::uint8_t* parameterRecord, std::uint16_t* checksumOut) {
    std::memset(m_PageBuffer2, 0, kClearedBytes);
    // A table still held from an earlier read would be lost here: free it first.
    ReleaseBBTBuffer();
    if (!DoSetAPKey(0, 300)) {
        return FailCalledStep('J');
    }
    // The quiet failures: the caller gives them its own id.
    const auto quietFailure = [this](std::string message) {
        ReleaseBBTBuffer();
        m_ErrorMessage = std::move(message);
        WriteReport(m_ErrorMessage, true);
        return false;
    };
    if (!m_Tester->ReadBBT(m_PageBuffer2, 1, kParameterArea, 0)) {
        return quietFailure(kReadFailed);
    }
    std::memcpy(parameterRecord, m_PageBuffer2, bbt::kRecordBytes);
    if (!bbt::RecordHasMark(parameterRecord)) {
        return false;
    }
    WriteReport("Find BBT parameter", true);

    const bbt::Geometry geometry = bbt::Geometry::FromRecord(parameterRecord);
    const std::uint64_t checksumBytes =
        checksumOut != nullptr ? bbt::ChecksumBytes(m_BlockCount, m_CECount, m_PlaneNumber) : 0;
    const std::string problem = bbt::GeometryProblem(geometry, checksumBytes);
    if (!problem.empty()) {
        return quietFailure(
            platform::Format("BBT parameter does not fit its table (%s) !!!", problem.c_str()));
    }
    const std::uint32_t size = geometry.sizeSectors;
    m_BBTBuffer = new std::uint8_t[std::size_t{size} * bbt::kSectorBytes];
    std::memset(m_BBTBuffer, 0xFF, std::size_t{size} * bbt::kSectorBytes);

    const std::uint32_t fullChunks = size / kChunkSectors;
    const std::uint32_t rest = size % kChunkSectors;
    for (std::uint32_t chunk = 0; chunk <= fullChunks; ++chunk) {
        const std::uint32_t sectors = chunk < fullChunks ? kChunkSectors : rest;
        if (sectors == 0) {
            break;
        }
        if (!DoSetAPKey(1, 300)) {
            ReleaseBBTBuffer();
            return FailCalledStep('T');
        }
        // The last, shorter chunk lands in a buffer prefilled as the table is.
        std::memset(m_PageBuffer2, chunk < fullChunks ? 0x00 : 0xFF, kChunkBytes);
        const auto index = static_cast<std::uint16_t>(chunk * kChunkSectors);
        if (!m_Tester->ReadBBT(m_PageBuffer2, sectors, kTableArea, index)) {
            return quietFailure(kReadFailed);
        }
        std::memcpy(m_BBTBuffer + std::size_t{chunk} * kChunkBytes, m_PageBuffer2,
                    std::size_t{sectors} * bbt::kSectorBytes);
    }

    if (checksumOut != nullptr) {
        *checksumOut = bbt::TableChecksum(m_BBTBuffer, checksumBytes);
        WriteReport(platform::Format("Read BBT checksum:%x", *checksumOut), true);
    }
    return true;
}
