// What a simulated controller keeps of the run firmware sent to it while its program-RAM code
// runs: the seed and the code chunks as they arrive (kept by chunk index), the firmware held in
// flash once the controller has programmed it (read back by the verification), the ATA
// microcode blocks, and the 512-byte info-code page.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct FirmwareStore {
    static constexpr std::uint32_t kSeedBytes = 16384;   // 32 sectors
    static constexpr std::uint32_t kChunkBytes = 65536;  // 128 sectors

    // Received since the last seed (lost at power-off): the seed, then chunk i at byte
    // kSeedBytes + i x kChunkBytes; a rest arrives as the chunk after the last whole one.
    bool seeded = false;
    std::vector<std::uint8_t> received;
    std::uint32_t nextChunk = 0;  // the chunk index the controller expects next
    bool chunksInOrder = true;

    // In flash (survives power cycles): the normal code last programmed, seed first.
    std::vector<std::uint8_t> flash;
    std::uint32_t programCount = 0;  // ISPProgramFlash commands carried out
    // The name the programmed firmware runs under, from its name mark (empty: none, the drive's
    // flash-code name): the tag "FWNM" at code byte kNameMarkOffset, the eight name characters
    // after it.
    static constexpr std::size_t kNameMarkOffset = 256;
    std::string flashName;
    // A byte of the flash copy that reads back inverted (a corrupted sector), by offset.
    std::optional<std::uint32_t> badByte;

    // ATA DOWNLOAD MICROCODE: the blocks by block offset as received (kept in flash).
    std::map<std::uint32_t, std::vector<std::uint8_t>> microcode;
    std::uint32_t microcodeCommands = 0;

    // The controller's info-code page (in flash) and whether the ISP code is still there.
    std::array<std::uint8_t, 512> infoCode{};
    bool ispCodePresent = true;

    void PowerOff() {
        seeded = false;
        received.clear();
        nextChunk = 0;
        chunksInOrder = true;
    }
};

}  // namespace sim
