// The controller's system information: the flash it drives, its geometry and the settings of its
// firmware, as GetSystemInfo reads them.
#pragma once

#include <cstdint>

// Every member starts at zero or false, so a count not yet read is 0: code that divides by
// m_SectorsPerBlock or another count must run after the read.
struct SystemInfoFields {
    std::uint32_t m_CECount = 0;
    std::uint32_t m_PhysicalSize = 0;
    std::uint16_t m_CEMap = 0;
    std::uint32_t m_ChannelCount = 0;
    std::uint32_t m_PlaneNumber = 0;
    std::uint32_t m_MaxBlockPerCE = 0;
    std::uint32_t m_SysInfoDword40 = 0;
    std::uint32_t m_BlockCount = 0;
    std::uint32_t m_SectorsPerBlock = 0;
    std::uint32_t m_DiePerFlash = 0;
    bool m_SysInfo136Clear = false;
    // Separate flags, not one page-size value: the type does not stop two from being true, and all
    // false means none has been set.
    bool m_Page4K = false, m_Page8K = false, m_Page16K = false;
    bool m_IsMLCFlash = false, m_IsTLCFlash = false;
    bool m_FlashTypeMLC = false, m_FlashTypeMLC_2K = false, m_FlashTypeMLC_4K = false,
         m_FlashTypeMLC_8K = false, m_FlashTypeMLC_16K = false;
    bool m_FlashTypeSLC = false, m_FlashTypeSLC_2K = false, m_FlashTypeSLC_4K = false,
         m_FlashTypeSLC_8K = false, m_FlashTypeSLC_16K = false;
    // TLC has flags for 8K and 16K alone here; MLC and SLC also have 2K, 4K and one without a page
    // size.
    bool m_FlashTypeTLC_8K = false, m_FlashTypeTLC_16K = false;
    bool m_SupportDPSTable = false;
    bool m_IFToggleA = false, m_IFToggleB = false;
    bool m_BlockAlign512 = false;
    bool m_TwoPlane = false, m_FourPlane = false;
    bool m_SysInfoE6Bit4 = false;
    bool m_SysInfoE1Bit7 = false;
    // Wide enough for a bit for each of 64 CE positions, which the 16-bit m_CEMap cannot hold.
    std::uint64_t m_CEPositionMask = 0;
    std::int32_t m_DashVersion = 0;
    std::uint64_t m_DDRSizeMB = 0;
    std::uint32_t m_DDRTestEnd = 0;
    std::uint32_t m_ErrorInfo = 0;
    std::uint32_t m_ErrorID = 0;
    std::uint32_t m_CECapacityCode = 0;
    std::int32_t m_IsDynamicCE = 0;
    std::uint32_t m_RDT_Loops = 0, m_RDTFastPageLoops = 0, m_RDTTotalLoops = 0;
    std::uint32_t m_RDTLogSectors = 0;
    std::uint32_t m_SysInfoByte244 = 0, m_SysInfoByte245 = 0;
    std::uint32_t m_SysInfoByte328 = 0, m_SysInfoByte329 = 0;
};
