// The good-card mark on the drive: ReadInfoPage keeps the drive's page 0 (and the stage bits it
// already carries) before MP reprograms it; WriteGoodCardMark adds the stage that passed to the
// drive's block and writes it back once the block still matches the composed one.
#include <cstring>

#include "platform/clock.h"
#include "slot_engine/slot_device.h"
#include "steps/info_block_format.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint8_t kInfoBlockPage = 0;
// Bits a drive keeps when it goes through a production station again: PreTest-Init and
// (Self_)BurnIn; QC, PC BurnIn and the upload mark must be earned anew.
constexpr std::uint32_t kKeptOnRework = infoblock::kMarkPreTest | infoblock::kMarkBurnIn;

std::uint8_t StageBits(std::int32_t stage) {
    switch (stage) {
        case 1:
            return infoblock::kMarkPreTest;
        case 2:
            return infoblock::kMarkQC;
        case 3:
            return infoblock::kMarkPreTest | infoblock::kMarkBurnIn;
        case 4:
            return infoblock::kMarkPCBurnIn;
        default:
            return 0;
    }
}

bool ProductionStation(std::int32_t station) {
    return station == 1 || station == 3 || station == 4 || station == 5;
}

}  // namespace

bool CSlotDevice::ReadInfoPage() {
    m_KeptGoodMark = 0;
    if (m_IsBR6120 && m_OnSelfBurnInCode) {
        return true;
    }
    if (!DoSetAPKey(1, 300)) {
        return FailCalledStep('D');
    }
    std::memset(m_InfoPage, 0, sizeof m_InfoPage);
    if (!m_Tester->DirectReadInfoBlock(m_InfoPage, kInfoBlockPage)) {
        return FailStep("I_D45", "Issue ReadInfoPage Command Failed!!!");
    }
    if (m_IsBR6120) {
        m_KeptGoodMark = m_InfoPage[infoblock::kMarkOffset];
    }
    if (ProductionStation(m_StationNumber)) {
        m_KeptGoodMark &= kKeptOnRework;
    }
    return true;
}

bool CSlotDevice::WriteGoodCardMark(std::int32_t stage) {
    if (m_IsBR6120) {
        m_InfoBlock[infoblock::kMarkOffset] |=
            static_cast<std::uint8_t>(StageBits(stage) | (m_KeptGoodMark & 0xFF));
    }
    std::memcpy(m_PageBuffer2, m_InfoBlock, infoblock::kBytes);
    if (!CheckInfoBlock(true)) {
        return FailCalledStep('Q');
    }
    if (!DoSetAPKey(1, 300)) {
        platform::SleepMs(500);
        if (!DoSetAPKey(1, 300)) {
            return FailCalledStep('Q');
        }
    }
    if (!m_Tester->DirectWriteInfoBlock(m_PageBuffer2, kInfoBlockPage)) {
        FailStep("I_Q10", "Issue Write Info Block Command Failed.");
        const std::string code = m_ErrorCode, message = m_ErrorMessage;
        SaveBufferToFile(".\\GInfoB_w.txt", m_PageBuffer2, infoblock::kBytes);
        m_ErrorCode = code;
        m_ErrorMessage = message;
        return false;
    }
    platform::SleepMs(300);
    if (!DoSetAPKey(1, 300)) {
        return FailCalledStep('Q');
    }
    WriteReport("GoodCard Mark OK.");
    return true;
}
