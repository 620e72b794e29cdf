/*
 * Cuts the normal code of the loaded image into a seed, whole chunks and a rest, unlocks the
 * controller before the seed and before each read-back, and compares what flash returns with that
 * image. Prepare has to run first, because the code pointer and the counts come from it. The image
 * stays in m_PageBuffer1 while read-backs land in m_PageBuffer2, so the first must stay intact
 * until the last compare. Failures are reported where they occur, and callers just pass the false
 * on.
 */
#include "steps/flash_firmware_transfer.h"

#include <cstring>
#include <string>
#include <string_view>

#include "file_formats/mp_bin_format.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint32_t kSectorBytes = 512;
constexpr std::uint32_t kSeedBytes = FlashFirmwareTransfer::kSeedSectors * kSectorBytes;
constexpr std::uint32_t kChunkBytes = FlashFirmwareTransfer::kChunkSectors * kSectorBytes;
constexpr std::uint8_t kVerdictGood = 0xBB;

}  // namespace

bool FlashFirmwareTransfer::Fail(const char* code, std::string_view message) {
    return d.FailStep(code, std::string(message));
}

bool FlashFirmwareTransfer::Prepare() {
    // Below 16384 bytes (32 sectors of 512) the unsigned subtraction of the seed further down
    // would wrap to a huge chunk count.
    if (d.m_NormalSize < kSeedBytes) {
        return Fail("S_F06", platform::Format("Normal code of %u bytes is shorter than its "
                                              "32-sector seed !!!",
                                              static_cast<unsigned>(d.m_NormalSize)));
    }
    m_Code = d.m_PageBuffer1 + mpbin::kHeaderSize + d.m_PramSize;
    // For example, 215040 bytes are 420 sectors; less the 32 of the seed, 388 remain, giving 3
    // chunks and a rest of 4.
    const std::uint32_t after = d.m_NormalSize / kSectorBytes - kSeedSectors;
    m_Chunks = after / kChunkSectors;
    m_Rest = after % kChunkSectors;
    return true;
}

// Chunk 0 starts right behind the seed at byte 16384 and chunk 1 at 81920; the index equal to
// m_Chunks addresses the rest.
const std::uint8_t* FlashFirmwareTransfer::Chunk(std::uint32_t index) const {
    return m_Code + kSeedBytes + static_cast<std::size_t>(index) * kChunkBytes;
}

bool FlashFirmwareTransfer::ApKey() {
    return d.DoSetAPKey(1, 300) || d.FailCalledStep('F');
}

bool FlashFirmwareTransfer::SendSeed() {
    if (!ApKey()) {
        return false;
    }
    if (!d.m_Tester->Vender_Send_Seed(const_cast<std::uint8_t*>(m_Code), kSeedSectors)) {
        return Fail("I_F0A", "issue Vender_Send_Seed command Failed !!");
    }
    return true;
}

// The verdict byte is written only after a successful card state read; in U2A mode any value
// counts as good.
FlashFirmwareTransfer::Verdict FlashFirmwareTransfer::ReadVerdict(std::uint8_t& verdict) {
    std::uint8_t state = 0;
    std::uint32_t status = 0;
    if (!d.GetCardState(state, status, 1)) {
        d.FailCalledStep('F');
        return Verdict::kUnread;
    }
    verdict = d.m_CardRecord[14];
    return d.IsU2AMode() || verdict == kVerdictGood ? Verdict::kGood : Verdict::kBad;
}

bool FlashFirmwareTransfer::HeaderReadBack(std::uint32_t sectors) {
    if (!ApKey()) {
        return false;
    }
    if (!d.m_Tester->ISPVerifyFlash(d.m_PageBuffer2, sectors, 0, 0)) {
        return Fail("I_F29", "issue ISPVerifyFlash_Header failed !!!");
    }
    std::uint8_t verdict = 0;
    switch (ReadVerdict(verdict)) {
        case Verdict::kGood:
            return true;
        case Verdict::kBad:
            return Fail("I_F29", platform::Format("ISPVerifyFlash_compare Header Failed (0x%02x)!!",
                                                  verdict));
        // ReadVerdict has already reported this failure, so a second report here would replace its
        // id and message.
        case Verdict::kUnread:
            break;
    }
    return false;
}

bool FlashFirmwareTransfer::ReadBackAndCompare(std::uint32_t index, std::uint32_t sectors,
                                               bool rest) {
    if (!ApKey()) {
        return false;
    }
    const std::uint32_t bytes = sectors * kSectorBytes;
    // Clearing the buffer keeps the previous chunk from passing as fresh data if the command
    // succeeds without filling it.
    std::memset(d.m_PageBuffer2, 0, bytes);
    if (!d.m_Tester->ISPVerifyFlash(d.m_PageBuffer2, sectors, static_cast<std::uint8_t>(index),
                                    1)) {
        return Fail("I_F29", rest ? std::string("issue ISPVerifyFlash_remainder Failed !!")
                                  : platform::Format("issue ISPVerifyFlash_loop:%d Failed !!",
                                                     static_cast<int>(index)));
    }
    const std::uint8_t* sent = Chunk(index);
    if (std::memcmp(sent, d.m_PageBuffer2, bytes) != 0) {
        // The dumps first: one that cannot be written does not replace the compare failure.
        d.SaveBufferToFile(".\\ISPVerify-W.txt", sent, bytes);
        d.SaveBufferToFile(".\\ISPVerify-R.txt", d.m_PageBuffer2, bytes);
        return Fail("I_F29", rest ? std::string("Compare Flash Code_remainder Failed !")
                                  : platform::Format("Compare Flash Code_loop:%d Failed !",
                                                     static_cast<int>(index)));
    }
    return true;
}

bool FlashFirmwareTransfer::CodeReadBack() {
    for (std::uint32_t i = 0; i < m_Chunks; ++i) {
        if (!ReadBackAndCompare(i, kChunkSectors, false)) {
            return false;
        }
    }
    // A rest of zero sectors succeeds without issuing a command.
    return m_Rest == 0 || ReadBackAndCompare(m_Chunks, m_Rest, true);
}
