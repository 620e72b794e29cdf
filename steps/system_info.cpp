// The controller's system-information sector: its error id with the fixed error texts, and the
// flash geometry decoded into the slot device context.
#include <bitset>
#include <cstdint>
#include <cstring>

#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

// Used for an error id that has no text of its own.
constexpr char kGenericErrorText[] = "Have Error happened, check Error_ID & Error_Info. !!!";

struct ErrorText {
    std::uint32_t id;
    const char* text;
};

// SysInfoErrorTexts.
constexpr ErrorText kSysInfoErrorTexts[] = {
    {0x0001, "     Code block program with out error, but read empty."},
    {0x0002, "     Code block miss."},
    {0x0003, "     ID page read uncorrectable."},
    {0x0004, "     HW_SET_FLASH_OVERDRIVE_FAIL."},
    {0x0005, "     ID page spare mismatch."},
    {0x0007, "     Firmware revision incorrect."},
    {0x0008, "     ID page CRC error."},
    {0x000B, "     Code block read abnormal."},
    {0x0010, "     HW_INIT_ERR_PLL_NOT_LOCK"},
    {0x0020, "     HW_INIT_ERR_FLASH_IO_POWER_FAIL"},
    {0x0100, "     HW_INIT_ERR_FLASH_READY_BUSY"},
    {0x0200, "     HW_INIT_ERR_CE0_NOT_EXIST"},
    {0x0400, "     HW_INIT_ERR_FLASH_NOT_SUPPORT"},
    {0x1001, "     Erase operation time out."},
    {0x1002, "     Program operation time out."},
    {0x1004, "     Read operation time out."},
    {0x4000, "     HW_INIT_ERR_DDR_COMPARE_FAIL"},
};

// Error ids whose ErrorInfo is not a CE bit map.
constexpr std::uint32_t kNotCeMapIds[] = {0x0010, 0x0020, 0x0100, 0x0200,
                                          0x0400, 0x4000, 0x4001, 0x8000};

// The ids 0x4001 and 0x8000 get their text from the info value as well, so they are handled before
// the table. Info is compared as a whole, not bit by bit: 0x4001 with info 3 matches no case and
// gives the base text.
std::string SysInfoErrorText(std::uint32_t id, std::uint32_t info) {
    if (id == 0x4001) {
        const std::string base = "     DDR ECC/CRC/UNC error.";
        switch (info) {
            case 1:
                return base + "-ZONE1_DDR_ECC";
            case 2:
                return base + "-ZONE2_DDR_ECC";
            case 4:
                return base + "-ZONE3_DDR_ECC";
            case 8:
                return base + "-ZONE3_INVALID";
            default:
                return base;
        }
    }
    if (id == 0x8000) {
        switch (info) {
            case 1:
                return "     DDR_SIZE_NO_SUPPORT";
            case 2:
                return "     DDR_WRITE_TEST_FAIL";
            case 0xFF:
                return "     DDR_TEST_TIME_OUT";
            default:
                return "     HW_INIT_ERR_DDR_INIT_FAIL.";
        }
    }
    for (const ErrorText& entry : kSysInfoErrorTexts) {
        if (entry.id == id) {
            return entry.text;
        }
    }
    return kGenericErrorText;
}

// Reads four bytes, low byte first: 78 56 34 12 gives 0x12345678. Each byte is widened before the
// shift, so a top byte from 0x80 up does not reach the sign bit of an int.
std::uint32_t Le32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

bool Bit(const std::uint8_t* sector, int byte, int bit) {
    return ((sector[byte] >> bit) & 1) != 0;
}

// Flash size in MB from the block count and the sectors per block. The product is taken in 64
// bits: 32 bits overflow from 2 TB of flash (below that the result is the same).
std::uint32_t FlashSizeMB(std::uint32_t blocks, std::uint32_t sectorsPerBlock, bool align512) {
    // Rounds down to whole groups of 512 blocks, 1100 becoming 1024. Fewer than 512 blocks are
    // left alone, as they would round to zero.
    if (align512 && blocks >= 512) {
        blocks -= blocks % 512;
    }
    // A megabyte holds 2048 sectors of 512 bytes, hence the shift by 11.
    std::uint64_t size = (static_cast<std::uint64_t>(blocks) * sectorsPerBlock) >> 11;
    if (!align512) {
        for (int n = 0; n <= 20; ++n) {
            const double power = static_cast<double>(2u << n);
            // Snaps a size within 20 percent of a power of two, from 2 MB to 2097152 MB, to that
            // power. 1000 blocks of 4096 sectors are 2000 MB and become 2048, while 1500 MB lies
            // between the windows of 1024 and 2048 and stays. The windows do not overlap, so the
            // first match is the sole one.
            if (0.8 * power < static_cast<double>(size) &&
                static_cast<double>(size) < 1.2 * power) {
                size = 2u << n;
                break;
            }
        }
    }
    return static_cast<std::uint32_t>(size);
}

// The drive's system information into the cleared first kilobyte of `sector`, after the AP key.
bool ReadSystemInfoSector(CSlotDevice& device, std::uint8_t* sector) {
    // The buffer is shared with other reads, so it is cleared to keep their bytes from being
    // decoded as system information. The caller must provide at least 1024 bytes.
    std::memset(sector, 0, 1024);
    if (!device.DoSetAPKey(1, 300)) {
        return false;
    }
    if (!device.m_Tester->GetSystemInfo(sector, 1)) {
        return device.FailStep("I_x08", "Issue GetSystemInfo Command Failed.", false);
    }
    return true;
}

}  // namespace

// Reads the sector, looks at the controller's error id, and decodes the geometry if that id is 0.
// On an error it returns early, and the geometry members keep their earlier values. Later steps of
// the decoding use members set by earlier ones, such as the page flags for the flash type and the
// block counts for the size, so the order matters.
bool CSlotDevice::CheckSystemInfo() {
    std::uint8_t* sector = m_PageBuffer2;
    if (!ReadSystemInfoSector(*this, sector)) {
        return false;
    }
    m_ErrorInfo = Le32(sector + 252);
    m_ErrorID = static_cast<std::uint32_t>(sector[256] | sector[257] << 8);
    if (m_ErrorID != 0) {
        WriteReport(platform::Format("ErrorID=0x%02x, ErrorInfo=0x%04x", m_ErrorID, m_ErrorInfo),
                    true);
        // The id keeps its generic x, which FailCalledStep can replace with the letter of the
        // calling step.
        m_ErrorCode = "I_x08";
        m_ErrorMessage = SysInfoErrorText(m_ErrorID, m_ErrorInfo);
        bool ceMap = true;
        for (std::uint32_t id : kNotCeMapIds) {
            // Stays true when the id is in none of the list's entries; the info value is then read
            // as one bit for each CE. Info 0x05 is reported as "0,2,".
            ceMap = ceMap && id != m_ErrorID;
        }
        if (ceMap) {
            std::string line = "     Fail CE: ";
            for (int n = 0; n < 32; ++n) {
                if (((m_ErrorInfo >> n) & 1) != 0) {
                    line += platform::Format("%d,", n);
                }
            }
            WriteReport(line, true);
        }
        return false;
    }

    const std::string param = gParamIniPath.Get();
    const int dynamicCe = ReadIniNumber(param, param_ini::kAutoCapacityDynamicCE);
    m_CECount = sector[0];
    // The member serves as the buffer for this report line, so it holds text on success too and
    // does not by itself indicate a failure.
    m_ErrorMessage =
        platform::Format("Get CE Map=%x, AutoCapacity_DynamicCE_En=%d", m_CEMap, dynamicCe);
    WriteReport(m_ErrorMessage, true);
    // With the dynamic setting on and a map present, the set bits of the map replace the count
    // from the sector: map 0x0F gives 4. The bitset looks at the low 16 bits.
    if (dynamicCe != 0 && m_CEMap != 0) {
        m_CECount = static_cast<std::uint32_t>(std::bitset<16>(m_CEMap).count());
    }
    m_ChannelCount = sector[2];
    // 64 bits: code 31 is 2147483648 MB, not a negative count, and 32 on are not cut back to
    // small sizes; codes past 63 exceed any count and read as the largest.
    m_DDRSizeMB = sector[3] < 64 ? std::uint64_t{1} << sector[3] : UINT64_MAX;
    m_DiePerFlash = sector[6];
    m_MaxBlockPerCE = Le32(sector + 28);
    m_SysInfoDword40 = Le32(sector + 40);
    m_BlockCount = Le32(sector + 208);
    m_SectorsPerBlock = Le32(sector + 212);

    m_IFToggleB = Bit(sector, 225, 7);
    m_SysInfoE1Bit7 = m_IFToggleB;
    // Bit 7 of byte 225 must be clear here and set for m_IFToggleB, so the two flags cannot both
    // be true.
    m_IFToggleA = Bit(sector, 222, 2) && !Bit(sector, 225, 7) && !Bit(sector, 221, 2);
    // This flag later makes FlashSizeMB round the block count to 512 instead of snapping the size
    // to a power of two.
    m_BlockAlign512 = Bit(sector, 226, 6) && !Bit(sector, 226, 2) && !Bit(sector, 226, 4);
    m_TwoPlane = Bit(sector, 228, 1);
    m_Page4K = Bit(sector, 228, 2);
    m_Page8K = Bit(sector, 228, 3);
    m_IsMLCFlash = Bit(sector, 229, 4);
    m_IsTLCFlash = Bit(sector, 229, 5);
    m_SysInfoE6Bit4 = Bit(sector, 230, 4);
    m_Page16K = Bit(sector, 231, 5);
    m_FourPlane = Bit(sector, 232, 7);
    m_SupportDPSTable = Bit(sector, 233, 0);
    // The four-plane bit wins if both plane bits are set.
    m_PlaneNumber = m_FourPlane ? 4 : m_TwoPlane ? 2 : 1;

    // One flash-type flag: the cell type with the page size.
    bool* const types[3][5] = {
        {&m_FlashTypeSLC_16K, &m_FlashTypeSLC_8K, &m_FlashTypeSLC_4K, &m_FlashTypeSLC_2K,
         &m_FlashTypeSLC},
        {&m_FlashTypeMLC_16K, &m_FlashTypeMLC_8K, &m_FlashTypeMLC_4K, &m_FlashTypeMLC_2K,
         &m_FlashTypeMLC},
        {&m_FlashTypeTLC_16K, &m_FlashTypeTLC_8K, nullptr, nullptr, nullptr},
    };
    // All flags are cleared first, so a flash type from an earlier read cannot stay set beside the
    // new one. The null entries are combinations without a flag.
    for (auto& row : types) {
        for (bool* flag : row) {
            if (flag != nullptr) {
                *flag = false;
            }
        }
    }
    // Picks the row of the table. The bits are tested in the order SLC, MLC, TLC and the first one
    // set decides; with none set, no flag is raised.
    const int cell = Bit(sector, 229, 3)   ? 0
                     : Bit(sector, 229, 4) ? 1
                     : Bit(sector, 229, 5) ? 2
                                           : -1;
    // Picks the column, the largest page first; the last column is for no page bit at all. Bit 4
    // of byte 229 with the 16K bit selects types[1][0], m_FlashTypeMLC_16K.
    const int page = m_Page16K ? 0 : m_Page8K ? 1 : m_Page4K ? 2 : Bit(sector, 229, 6) ? 3 : 4;
    if (cell >= 0 && types[cell][page] != nullptr) {
        *types[cell][page] = true;
    }

    m_PhysicalSize = FlashSizeMB(m_BlockCount, m_SectorsPerBlock, m_BlockAlign512);
    // The two characters have no terminator in the sector, so the text is built with an explicit
    // length.
    m_DashVersion =
        platform::TextToInt(std::string(reinterpret_cast<const char*>(sector + 201), 2));
    // Inverted on purpose of the member's meaning: it is true when bit 0 of byte 310 is clear.
    m_SysInfo136Clear = !Bit(sector, 310, 0);
    m_DDRTestEnd = Le32(sector + 312);
    m_CECapacityCode = sector[361];
    m_IsDynamicCE = sector[362];
    // Two 32-bit halves, the low one first. The upper half is widened before the shift, because
    // shifting a 32-bit value by 32 is undefined.
    m_CEPositionMask = Le32(sector + 328) | static_cast<std::uint64_t>(Le32(sector + 332)) << 32;
    m_RDT_Loops = sector[365];
    m_RDTFastPageLoops = sector[366];
    m_RDTTotalLoops = m_RDT_Loops + m_RDTFastPageLoops;
    m_RDTLogSectors = static_cast<std::uint32_t>(sector[464] | sector[465] << 8);

    // The dump is written when the setting is exactly 1. A file that cannot be saved fails the
    // check, although the members are already decoded by then.
    if (ReadIniNumber(param, param_ini::kDownLoadInfo) == 1 &&
        !DumpBufferToFile(
            sector, 512,
            platform::Format("%sSystemInfo-%d.bin", m_BinInfoFolder.c_str(), m_SlotNo))) {
        return FailStep("A_x08", "Open SystemInfo Save File Failed !!", false);
    }
    return true;
}

// Reads the sector anew into the same page buffer, replacing what was there, and keeps four raw
// bytes. Unlike CheckSystemInfo it does not look at the error id. Bytes 328 and 329 are also the
// lowest two bytes of m_CEPositionMask there.
bool CSlotDevice::DoGetSystemInfo() {
    std::uint8_t* sector = m_PageBuffer2;
    if (!ReadSystemInfoSector(*this, sector)) {
        return false;
    }
    m_SysInfoByte244 = sector[244];
    m_SysInfoByte245 = sector[245];
    m_SysInfoByte328 = sector[328];
    m_SysInfoByte329 = sector[329];
    return true;
}
