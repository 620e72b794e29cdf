// One 32-bit controller register, written or read for the timing-window scan. A write sends the
// address and value in one sector; a read hands the address over in SRAM sector 0x3300 and reads
// the value back. Failures of the register commands write their failure block here; a refused
// vendor-mode key has set its own code and writes none.
#include <cstring>

#include "slot_engine/slot_device.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint32_t kSectorBytes = 512;
constexpr std::uint8_t kRegisterHandOverSector = 0x33;  // SRAM sector 0x3300, high byte

void PutLe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

bool CSlotDevice::Access4ByteReg(std::uint32_t mode, std::uint32_t address, std::uint32_t value,
                                 std::uint32_t width) {
    const auto widthCode = static_cast<std::uint8_t>(width);
    if (mode == 0) {
        std::memset(m_SectorBuffer, 0, kSectorBytes);
        PutLe32(m_SectorBuffer, address);
        PutLe32(m_SectorBuffer + 4, value);
        if (!DoSetAPKey(1, 300)) {
            return false;
        }
        if (!m_Tester->Write4ByteReg(m_SectorBuffer, widthCode)) {
            return FailStep("I_x33", "Failed! Write4ByteReg command Failed !!");
        }
        return true;
    }
    if (mode == 1) {
        std::memset(m_TesterPage, 0, kSectorBytes);
        PutLe32(m_TesterPage, address);
        if (!DoSetAPKey(1, 300)) {
            return false;
        }
        if (!m_Tester->DirectWriteSRAM(m_TesterPage, 1, 0, kRegisterHandOverSector)) {
            return FailStep("I_x33", "Failed! DirectWriteSRAM command Failed !!");
        }
        if (!DoSetAPKey(1, 300)) {
            return false;
        }
        std::memset(m_SectorBuffer, 0, kSectorBytes);
        if (!m_Tester->Read4ByteReg(m_SectorBuffer, widthCode)) {
            return FailStep("I_x33", "Failed! Read4ByteReg command Failed !!");
        }
    }
    return true;
}
