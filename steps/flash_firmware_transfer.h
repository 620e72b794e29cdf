// The run firmware's way into flash and back, shared by the programming step and the
// verification step: the normal code of the loaded image as a 32-sector seed, whole chunks of
// 128 sectors and a rest; the controller's verdict byte after a transfer; and the read-back of
// every chunk and of the rest, compared with the image (both dumps on a difference).
#pragma once

#include <cstdint>
#include <string_view>

class CSlotDevice;

class FlashFirmwareTransfer {
public:
    static constexpr std::uint32_t kSeedSectors = 32;
    static constexpr std::uint32_t kChunkSectors = 128;

    explicit FlashFirmwareTransfer(CSlotDevice& device) : d(device) {}

    // Lays out the normal code of the image in the image buffer. A normal code shorter than the
    // seed is refused before anything is sent ("S_F06", failure report).
    bool Prepare();

    const std::uint8_t* Code() const { return m_Code; }
    std::uint32_t Chunks() const { return m_Chunks; }
    std::uint32_t RestSectors() const { return m_Rest; }
    const std::uint8_t* Chunk(std::uint32_t index) const;

    // Each failing call below has set its id (x replaced by F) and message, written the failure
    // report and returned false.
    bool ApKey();
    bool SendSeed();
    // The controller's verdict after a transfer: card record byte 14 must be 0xBB in tester
    // mode (not judged in U2A mode). kUnread: the card state read failed and is reported.
    enum class Verdict { kGood, kBad, kUnread };
    Verdict ReadVerdict(std::uint8_t& verdict);
    // Reads `sectors` of the header back and checks the controller's header verdict.
    bool HeaderReadBack(std::uint32_t sectors);
    // Reads every chunk and the rest back and compares them with the image.
    bool CodeReadBack();

private:
    bool ReadBackAndCompare(std::uint32_t index, std::uint32_t sectors, bool rest);
    bool Fail(const char* code, std::string_view message);

    CSlotDevice& d;
    const std::uint8_t* m_Code = nullptr;
    std::uint32_t m_Chunks = 0;
    std::uint32_t m_Rest = 0;
};
