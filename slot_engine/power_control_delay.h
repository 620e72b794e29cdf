// The power-on delay byte and the switch-board byte that go with the tester's card-reset and
// power-switch commands. Both are read from the settings at every call, so a changed
// TesterSetting.ini or param.ini takes effect at the next command.
#pragma once

#include <cstdint>

class CSlotDevice;

// The operations with a delay of their own.
enum class PowerDelayKind {
    kResetCard,           // DoResetCard
    kResetTesterAndCard,  // DoResetTesterAndCard
    kPowerOff,            // DoCardPower, switching off
    kPowerOn,             // DoCardPower, switching on (actions 1-3)
    kWaitReadyReset,      // the one-shot reset inside WaitCardReady
    kBasicPowerOff,       // DoCardPowerBasic, switching off
    kBasicPowerOn,        // DoCardPowerBasic, switching on
    kPowerOffOnProcess,   // DoPowerOffOnProcess
};

// The delay in the tester's units: the operation's default, its value for tester kind 4 and
// above, param.ini [Options] PowerOn_Delay_5207 (or its fallback when 0) for a BR6120 controller,
// and m_PowerOnDelay, when not 0, for the switching-on operations.
std::uint8_t PowerOnDelayFor(const CSlotDevice& device, PowerDelayKind kind);

// 1 when the context's switch-board flag is set or .\TesterSetting.ini [Options]
// SATA_Tester_Switch_Board is not 0.
std::uint8_t SwitchBoardByte(const CSlotDevice& device);
