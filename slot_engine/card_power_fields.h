// The fields of CSlotDevice the card state, power and current operations use: the controller
// and tester they drive, the power settings, the last card record and the current statistics.
#pragma once

#include <cstdint>
#include <string>

#include "slot_engine/card_state_record.h"

struct CardPowerFields {
    // Controller and tester
    bool m_IsBR6120 = false;
    std::uint32_t m_ControllerKind = 0;
    std::uint32_t m_TesterKind = 0;     // 1 2.5" 5 V, 2 1.8" 3.3 V, 3 SATA V2.5, 4 SATAIII V3.x
    std::uint32_t m_TesterVoltage = 0;  // page byte 486 on kinds 3 and 4
    bool m_SwitchBoard = false;
    bool m_PowerSelect2 = false;
    bool m_ThermalSensor = false;
    bool m_DevSlpControl = false;
    std::uint32_t m_PowerOnDelay = 0;  // param.ini [Options] PowerOnDelayTime / 10
    CardDetectRecord m_CardRecord = {};

    // Current statistics
    std::string m_StandbyCurrentText;
    std::string m_WRCurrentText;
    bool m_StandbyStatistics = false;
    bool m_WRStatistics = false;
    bool m_RecordStandbyCurrent = false;
};
