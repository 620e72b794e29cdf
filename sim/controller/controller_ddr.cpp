/*
 * Copies bytes to and from the simulated DDR, turning a window address into an offset and cutting
 * the copy at the configured size.
 */
#include "sim/controller/controller_ddr.h"

#include <algorithm>
#include <cstring>

#include "sim/controller/controller.h"

namespace sim {
namespace {

// The part of [offset, offset + length) that lies inside the drive's DDR.
std::uint64_t BackedLength(const Controller& drive, std::uint64_t offset, std::uint32_t length) {
    const std::uint64_t size = static_cast<std::uint64_t>(drive.config.ddrSizeMB) << 20;
    // With 1 MB of DDR, 1024 bytes at offset 1048064 give 512. Testing the offset first keeps the
    // subtraction from wrapping.
    return offset >= size ? 0 : std::min<std::uint64_t>(length, size - offset);
}

}  // namespace

void WriteDdr(Controller& drive, std::uint32_t address, const std::uint8_t* data,
              std::uint32_t length) {
    const std::uint64_t offset = address - kDdrWindowStart;
    const std::uint64_t backed = BackedLength(drive, offset, length);
    if (backed != 0) {
        drive.ddr.Write(offset, data, backed);
    }
}

void ReadDdr(const Controller& drive, std::uint32_t address, std::uint8_t* data,
             std::uint32_t length) {
    const std::uint64_t offset = address - kDdrWindowStart;
    std::memset(data, 0, length);
    const std::uint64_t backed = BackedLength(drive, offset, length);
    if (backed != 0) {
        drive.ddr.Read(offset, data, backed);
    }
    // The flip is made on the copy, so the store keeps what was written: 0x5A reads back as 0xA5.
    // When nothing is backed the range is empty.
    if (drive.ddrBadByte && *drive.ddrBadByte >= offset && *drive.ddrBadByte < offset + backed) {
        data[*drive.ddrBadByte - offset] ^= 0xFF;
    }
}

}  // namespace sim
