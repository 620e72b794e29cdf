// What IDENTIFY tells of the drive, and the capacity chosen from it.
#pragma once

#include <cstdint>

struct IdentityFields {
    bool m_DevSlpEnabled = false;
    std::int32_t m_SATAGeneration = 0;
    std::uint32_t m_LogicalSize_Sectors = 0;
    std::uint32_t m_LogicalSectors2 = 0;
    std::uint32_t m_LogicalSizeMB = 0;
    std::uint32_t m_SelectedCapacity = 0;
};
