// BuildInfoBlock: the 512-byte info block for the drive in the slot, composed into m_NewInfoBlock
// from the built-in template, the product configuration, the station settings, what the earlier
// steps found, and the drive's RDT information record. It sends nothing: the pre-format hands the
// block to the drive and the info block check compares the drive's block with it. It is also
// where the flows draw a new serial number.
#include <cstring>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "steps/info_block_compose.h"
#include "steps/info_block_format.h"
#include "tester_link/link_globals.h"

namespace {

constexpr std::int32_t kStationRDT = 1, kStationMP = 3, kStationReMP = 4, kStationEraseMP = 5,
                       kStationQC = 6;

bool ProductionStation(std::int32_t station) {
    return station == kStationRDT || station == kStationMP || station == kStationReMP ||
           station == kStationEraseMP;
}

// Byte 98 by the SSD size's beginning (the first match wins); CFast also sets byte 109.
void PutDeviceType(std::uint8_t* block, const std::string& ssdSize, const std::string& formFactor) {
    static const struct {
        const char* start;
        std::uint8_t code;
    } kTypes[] = {{"2.5 Lite", 0x83}, {"2.5", 3},   {"1.8", 4},           {"Module", 5},
                  {"CFast", 9},       {"mSATA", 6}, {"BGA_NAND_uSSD", 8}, {"M.2", 7}};
    constexpr std::uint8_t kCFast = 9;
    block[98] = 5;
    for (const auto& type : kTypes) {
        if (platform::StartsWithNoCase(ssdSize, type.start)) {
            block[98] = type.code;
            break;
        }
    }
    if (block[98] == kCFast) {
        block[109] = 1;
    }
    if (!formFactor.empty()) {
        block[98] =
            static_cast<std::uint8_t>(platform::TextToUnsigned(formFactor.substr(0, 4), 16));
        if (block[98] == kCFast) {
            block[109] = 1;
        }
    }
}

void PutVersionAndDate(CSlotDevice& device, std::uint8_t* block) {
    block[500] = 2;
    device.BuildMPToolVersion(block + 501);
    device.WriteReport(platform::Format("MPver %02X %02X %02X %02X %02X", block[501], block[502],
                                        block[503], block[504], block[505]),
                       true);
    const platform::CalendarTime today = platform::LocalCalendarTime();
    block[506] = static_cast<std::uint8_t>(today.year % 100);
    block[507] = static_cast<std::uint8_t>(today.month);
    block[508] = static_cast<std::uint8_t>(today.day);
}

}  // namespace

bool CSlotDevice::BuildInfoBlock(bool newSerialNumber, bool keepDriveIdentity,
                                 const std::uint8_t* temperatureLog, bool keepLog) {
    const std::string param = gParamIniPath.Get();
    std::uint8_t* block = m_NewInfoBlock;

    // The RDT information record, taken only with its mark.
    std::uint8_t record[infoblock::kRecordBytes] = {};
    if (keepLog && temperatureLog != nullptr) {
        if (std::memcmp(temperatureLog, "VLRT", 4) == 0) {
            std::memcpy(record, temperatureLog, sizeof record);
            WriteReport("InfoBlock Get Temperature log 64 bytes", true);
        } else {
            WriteReport("InfoBlock Reset Temperature log 64 bytes", true);
        }
    }

    // Template, working order, and a new serial number when one is asked for.
    infoblock::PutTemplate(block);
    infoblock::PutPlainText(block + infoblock::kWorkOrderOffset, infoblock::kWorkOrderChars,
                            platform::Trim(ReadIniText(param, param_ini::kWorkingNo)));
    if (newSerialNumber && m_StationNumber != kStationQC) {
        return GenerateSerialNumber(false);
    }

    // Identity, device type, version and date.
    infoblock::PutSwappedText(block + infoblock::kModelOffset, infoblock::kModelChars,
                              platform::Trim(ReadIniText(param, param_ini::kModelName)));
    if (ProductionStation(m_StationNumber) && m_SerialNumber.empty()) {
        return FailStep("S_x21", "Serial Number is empty !!!");
    }
    infoblock::PutSwappedText(block + infoblock::kSerialOffset, infoblock::kSerialChars,
                              m_SerialNumber);
    PutDeviceType(block, platform::Trim(ReadIniText(param, param_ini::kSSDSize)),
                  platform::Trim(ReadIniText(param, param_ini::kFormFactor)));
    PutVersionAndDate(*this, block);

    // Capacity and the custom firmware name.
    infoblock::PutCapacity(*this);
    std::string customName = GetCustomFwName(false, "");
    if (ReadIniNumber(kMPToolSettingPath, mptool_setting::kSetCustomFwName) == 0) {
        customName.clear();
    }
    if (!customName.empty()) {
        block[infoblock::kCustomFwPresentOffset] = infoblock::kCustomFwPresent;
        infoblock::PutSwappedText(block + infoblock::kCustomFwOffset, infoblock::kCustomFwChars,
                                  customName);
    }

    // The IC and the flash interface and clock the firmware is to use.
    if (!m_ICIsVL7040 && !m_ICIsQN3318) {
        WriteReport("Error IC Ver", true);
    }
    std::uint8_t& flashInterface = block[infoblock::kFlashInterfaceOffset];
    std::uint8_t& flashClock = block[infoblock::kFlashClockOffset];
    flashInterface = static_cast<std::uint8_t>(GetFlashInterface(false));
    WriteReport(platform::Format("FLH_IF=%d", flashInterface), true);
    flashClock = static_cast<std::uint8_t>(GetFlashClock(false));
    if (flashClock > 5 && flashInterface == 1) {
        return FailStep(
            "S_xMC", platform::Format(
                         "Flash Clock > 100MHz, Must use Toggle2 to run !!!, set FLH_Interface=%d",
                         flashInterface));
    }
    WriteReport(platform::Format("Flh_Clk=%d", flashClock), true);

    // Company id, flash CE, feature switches, the drive's own identity when kept.
    const std::string companyId = platform::Trim(ReadIniText(param, param_ini::kSetCompanyID));
    block[infoblock::kCompanyIdOffset] =
        companyId.empty() ? 0x19
                          : static_cast<std::uint8_t>(platform::TextToUnsigned(companyId, 10));
    if (ReadIniNumber(param, param_ini::kAutoCapacityDynamicCE) != 0) {
        block[infoblock::kFlashCEOffset] = 0;
    } else if (const int flashCE = ReadIniNumber(param, param_ini::kFlashCE); flashCE != 0) {
        block[infoblock::kFlashCEOffset] = static_cast<std::uint8_t>(flashCE);
    }
    infoblock::PutFeatureSwitches(*this);
    if (keepDriveIdentity) {
        std::memcpy(block + infoblock::kSerialOffset, m_InfoPage + infoblock::kSerialOffset,
                    infoblock::kSerialChars + infoblock::kModelChars);
    }

    // The RDT information record.
    infoblock::PutRecordFields(*this, record);
    WriteReport(
        platform::Format("flash num=%d, ssd size=%d, m_PhysicalSize=%d", m_CECount,
                         infoblock::Le32(block + infoblock::kCapacityOffset), m_PhysicalSize),
        true);
    WriteReport(platform::Format("Two Pass Program Type = %d", (record[12] >> 2) & 1), true);
    std::memcpy(block + infoblock::kRecordOffset, record, sizeof record);

    // The RDT firmware version, except on the RDT station's production flows.
    const bool rdtStation = platform::StartsWithNoCase(
        platform::Trim(ReadIniText(kMPToolSettingPath, mptool_setting::kTestStation)), "RDT");
    if (!(ProductionStation(m_StationNumber) && rdtStation)) {
        infoblock::PutSwappedText(block + infoblock::kRDTVersionOffset, infoblock::kRDTVersionChars,
                                  m_RDTFWVersion.substr(0, infoblock::kRDTVersionChars), 0);
    }

    // Flash tuning, window scan, and the configuration's own bytes.
    infoblock::PutFlashTuning(*this);
    infoblock::PutWindowScan(*this, block);
    const auto overrides = infoblock::ByteOverrides(param, param_ini::kInfoBlock);
    for (std::size_t n = 0; n < overrides.size(); ++n) {
        if (overrides[n]) {
            block[n] = *overrides[n];
        }
    }

    // A whole block from outside.
    const std::string outsideFile = platform::Trim(ReadIniText(param, param_ini::kInfoBFileName));
    if (!outsideFile.empty()) {
        std::string bytes;
        if (!platform::ReadWholeFile(outsideFile, bytes)) {
            return FailStep("S_xMA", platform::Format("Load Outside InfoBlock File: %s failed!!!",
                                                      outsideFile.c_str()));
        }
        if (bytes.size() != infoblock::kBytes) {
            return FailStep("S_xMB", platform::Format("InfoBlock File Size != 512 (%d) !!!",
                                                      static_cast<int>(bytes.size())));
        }
        std::memcpy(block, bytes.data(), infoblock::kBytes);
        WriteReport("Modify InfoBlock: from OutSide File " + outsideFile);
    }

    // The engineers' copy, and done.
    if (ReadIniNumber(param, param_ini::kDownLoadInfo) == 1) {
        std::string folder = m_BinInfoFolder;
        if (!folder.empty() && folder.back() == '\\') {
            folder.pop_back();
        }
        const std::string code = m_ErrorCode, message = m_ErrorMessage;
        SaveBufferToFile(
            platform::Format("%s\\ModifyInfoW-%d.bin", folder.c_str(), static_cast<int>(m_SlotNo)),
            block, infoblock::kBytes);
        m_ErrorCode = code;
        m_ErrorMessage = message;
    }
    WriteReport("Modify InfoBlock OK.");
    return true;
}
