// The flash interface timing-window scan (flash_media/scan_flash_sdll*.cpp): its results, which
// the info block and the RDT parameter block carry, and the tables of its last run.
#pragma once

#include <cstdint>

struct SdllScanFields {
    // Results, zero until a scan runs: m_ReadMaxDuty the chosen duty code of channel 0 and of the
    // last channel (low byte used), m_ScanValueRe / m_ScanValueWr per channel the window centre's
    // offset from the hardware delay as 16-bit sign-magnitude (0x8000 = no offset).
    std::uint32_t m_ReadMaxDuty[2] = {};
    std::uint32_t m_ScanValueRe[2] = {};
    std::uint32_t m_ScanValueWr[2] = {};
    // Tables of the last run, by duty code: the per-die windows ([d][4 * ((c * banks + b) * dies
    // + e) + t], t = read min, read max, write min, write max) and the combined window centres
    // per channel.
    std::uint32_t ScanWindowTable[16][512] = {};
    std::uint32_t ReadWindow[16][4] = {};
    std::uint32_t WriteWindow[16][4] = {};
};
