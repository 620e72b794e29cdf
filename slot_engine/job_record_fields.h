// The fields of CSlotDevice the slot job records read, filled by the serial-number and RDT steps.
#pragma once

#include <cstdint>
#include <string>

struct JobRecordFields {
    std::string m_BaseSerialNumber;  // the last serial number drawn or read
    std::uint32_t m_RDTTotalSeconds = 0;
    std::uint32_t m_RDTResultCode = 0;
    std::string m_LabelText;  // label of the failed-serial-number record; no step fills it
};
