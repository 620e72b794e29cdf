// Checks what the drive reports about itself (controller, dash version, flash count, type, maker
// and ID per CE, capacity, DDR size, SATA speed) against the product configuration, optionally
// the good-card marks earlier stations left, and keeps the RDT firmware version and the RDT
// info record (with its CE map) of the drive's info block for the later steps.
#include <algorithm>
#include <bit>
#include <cstring>

#include "file_formats/flash_id_text.h"
#include "file_formats/flash_makers.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/safe_text.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/flash_package_list.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_utils.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/capacity_lists.h"
#include "steps/flash_id_mask.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint32_t kSectorBytes = 512;
constexpr int kCePositions = 64;
constexpr std::size_t kRDTInfoOffset = 401;
constexpr std::size_t kRDTInfoBytes = 64;

// The JEDEC code of a maker's page name ("Toshiba"); 0 for a name no maker has.
std::uint8_t MakerCode(const std::string& name) {
    for (int index = 0; const std::optional<FlashMaker> maker = FlashMakerAt(index); ++index) {
        if (name == maker->displayName) {
            return maker->jedecCode;
        }
    }
    return 0x00;
}

// The support flag of a flash-type name; null when the name is not a known type.
const bool* FlashTypeFlag(const CSlotDevice& d, const std::string& type) {
    const struct {
        const char* name;
        const bool* flag;
    } kTypes[] = {{"SLC", &d.m_FlashTypeSLC},         {"SLC_2K", &d.m_FlashTypeSLC_2K},
                  {"SLC_4K", &d.m_FlashTypeSLC_4K},   {"SLC_8K", &d.m_FlashTypeSLC_8K},
                  {"SLC_16K", &d.m_FlashTypeSLC_16K}, {"MLC", &d.m_FlashTypeMLC},
                  {"MLC_2K", &d.m_FlashTypeMLC_2K},   {"MLC_4K", &d.m_FlashTypeMLC_4K},
                  {"MLC_8K", &d.m_FlashTypeMLC_8K},   {"MLC_16K", &d.m_FlashTypeMLC_16K},
                  {"TLC_8K", &d.m_FlashTypeTLC_8K},   {"TLC_16K", &d.m_FlashTypeTLC_16K}};
    for (const auto& entry : kTypes) {
        if (type == entry.name) {
            return entry.flag;
        }
    }
    return nullptr;
}

// A drive passes the masked compare unless both its masked high part and its masked low part
// differ from the configured ID's.
bool MaskedMismatch(const std::string& configured, const std::string& device,
                    const std::string& mask) {
    const MaskedIdParts parts = MaskedIDCompare(configured, device, mask, false);
    return !parts.highEqual && !parts.lowEqual;
}

bool BeginsWithVLRT(const std::uint8_t* record) {
    return std::memcmp(record, "VLRT", 4) == 0;
}

}  // namespace

// The step runs its phases (private members, below) in order; the first that fails ends it.
bool CSlotDevice::VerifyParamWithDeviceInfo(std::int32_t stationKind, bool checkGoodCardMark,
                                            std::uint8_t* rdtInfoRecordOut) {
    m_ClockStart = platform::ProcessClockMs();
    if (!CheckControllerSetting() || !CheckFlashAndMarks(stationKind, checkGoodCardMark) ||
        !CheckFlashSettings() || !CheckSizesAndSpeed(stationKind) ||
        !KeepInfoBlockValues(rdtInfoRecordOut)) {
        return false;
    }

    ReadStepClock(*this);
    WriteReport(platform::Format("Verify param.ini with Device Info OK- Total take %2.3f sec.",
                                 m_ElapsedSec));
    return true;
}

// The controller the configuration names.
bool CSlotDevice::CheckControllerSetting() {
    const std::string param = gParamIniPath.Get();
    const std::string controller = ReadIniText(param, param_ini::kControllerType, 39);
    if (!m_IsBR6120) {
        return FailStep("S_D02",
                        platform::Format("param.ini ControllerType Setting Is un-defined: %s",
                                         controller.c_str()));
    }
    if (!platform::StartsWithNoCase(controller, "BR6120")) {
        return FailStep(
            "S_D02", platform::Format("param.ini ControllerType Setting Is Incorrect, Not %s : %s",
                                      "BR6120", controller.c_str()));
    }
    return true;
}

// The flash IDs and CE map, whether the firmware supports the flash, the dash version, and
// the good-card marks or the running code.
bool CSlotDevice::CheckFlashAndMarks(std::int32_t stationKind, bool checkGoodCardMark) {
    const std::string param = gParamIniPath.Get();

    // Flash IDs and CE map, flash support, dash version.
    if (!CheckFlashIDAndCEMap(0, 0, 1, 0)) {
        return FailCalledStep('D');
    }
    if (m_SysInfoE6Bit4) {
        return FailStep("M_D14", "Flash NOT Support by controller firmware !!!");
    }
    if (stationKind == 4) {
        const int dash = ReadIniNumber(param, param_ini::kDashVersion);
        if (dash != 0 && dash != m_DashVersion) {
            return FailStep(
                "M_D20", platform::Format("Use wrong F/W Bin, dash version mis-matched(%d-%d) !!!",
                                          dash, static_cast<int>(m_DashVersion)));
        }
    }

    // Good-card marks (QC) or the running code (the others), from the drive's info block.
    if (checkGoodCardMark) {
        if (!DoSetAPKey(1, 300)) {
            return FailCalledStep('D');
        }
        std::memset(m_SectorBuffer, 0, kSectorBytes);
        if (!m_Tester->DirectReadInfoBlock(m_SectorBuffer, 0)) {
            return FailStep("I_D45", "Issue DirectReadInfoBlock Command Failed!!!");
        }
        if (stationKind == 4) {
            // The mark check reads the drive's block as last read.
            std::memcpy(m_InfoBlock, m_SectorBuffer, kSectorBytes);
            if (!CheckGoodCardMark(true, false, ReadIniNumber(param, param_ini::kDoBurnInTest) == 1,
                                   false)) {
                FailCalledStep('D');
                // The dump is for the engineers: written or not, the mark's failure stays the
                // step's failure, and the drive's serial number cannot name another folder.
                const std::string code = m_ErrorCode;
                const std::string message = m_ErrorMessage;
                std::memset(m_PageBuffer2, 0, 1024);
                if (m_Tester->SetAPKey(true) == 1 && m_Tester->GetSystemInfo(m_PageBuffer2, 1)) {
                    SaveBufferToFile(platform::Format(".\\RecordSystemInfoBlock_%s.Bin",
                                                      SafeFileNameText(m_SerialNumber).c_str()),
                                     m_PageBuffer2, kSectorBytes);
                }
                m_ErrorCode = code;
                m_ErrorMessage = message;
                return false;
            }
        } else if (!CheckRunningCode(2, 1, 0, "", nullptr)) {
            return FailCalledStep('D');
        }
    }
    return true;
}

// The flash count, type, maker and ID (of every populated CE) against the configuration.
bool CSlotDevice::CheckFlashSettings() {
    const std::string param = gParamIniPath.Get();
    const bool dynamicCE = ReadIniNumber(param, param_ini::kAutoCapacityDynamicCE) != 0;

    // Flash count.
    const int configuredCount = platform::TextToInt(ReadIniText(param, param_ini::kFlhNumber, 39));
    if (!dynamicCE && configuredCount != static_cast<int>(m_CECount)) {
        const int deviceCount = static_cast<int>(m_CECount);
        m_ErrorCode = "M_D09";
        m_ErrorMessage = configuredCount > deviceCount
                             ? platform::Format(
                                   "Flash Number(%d) < param.ini setting(%d) have CE open or put "
                                   "number is uncorrectly!",
                                   deviceCount, configuredCount)
                             : platform::Format(
                                   "Flash Number(%d) > param.ini setting(%d),check ini file "
                                   "setting & sample data.",
                                   deviceCount, configuredCount);
        WriteErrorReport();
        PrintScanAllFlashIDTable();
        return false;
    }

    // Flash type.
    const std::string flashType = ReadIniText(param, param_ini::kFlhType);
    const bool* supported = FlashTypeFlag(*this, flashType);
    if (supported == nullptr) {
        return FailStep("S_D03",
                        "param.ini Flash Type Setting Is Incorrect, Not Belong To "
                        "SLC,SLC_2K,SLC_4K,MLC,MLC_2K,MLC_4K");
    }
    if (!*supported) {
        return FailStep("M_D10", platform::Format(flashType == "MLC"
                                                      ? "Device Flash Type Is No Match Param.ini "
                                                        "Setting (%s)"
                                                      : "Device Flash Type Is No Match param.ini "
                                                        "Setting (%s)",
                                                  flashType.c_str()));
    }

    // Maker.
    const std::uint8_t makerCode = MakerCode(ReadIniText(param, param_ini::kFlhMakeCode));
    if (makerCode != m_FlashMakerCode) {
        return FailStep("M_D12", platform::Format(
                                     "Flash MakeCode Is Not Match param.ini Setting(0x%02x-0x%02x)",
                                     m_FlashMakerCode, makerCode));
    }

    // The flash ID, and every populated CE's, under the main page's mask.
    const std::string configuredId =
        platform::ToLowerAscii(platform::Trim(ReadIniText(param, param_ini::kFlhID, 39)));
    std::uint8_t deviceId[7];
    for (int i = 0; i < 7; ++i) {
        deviceId[i] = static_cast<std::uint8_t>(m_FlashID[i]);
    }
    const std::string deviceIdText = FlashIdText(deviceId);
    const std::string mask = GetFlashIdMask();
    if (MaskedMismatch(configuredId, deviceIdText, mask)) {
        return FailStep("M_D06",
                        platform::Format("Flash ID String Is Not Match param.ini Setting(%s-%s)",
                                         deviceIdText.c_str(), configuredId.c_str()));
    }
    bool ceMismatch = false;
    FlashPackageList packages;
    for (int ce = 0; ce < kCePositions; ++ce) {
        const std::string& entry = m_TextTable[ce];
        const std::string head = entry.substr(0, 11);
        if (platform::CompareNoCase(head, "00 00 00 00") == 0 ||
            platform::CompareNoCase(head, "FF FF FF FF") == 0 ||
            platform::CompareNoCase(head, "20 20 20 20") == 0) {
            continue;
        }
        if (!MaskedMismatch(configuredId, entry, mask)) {
            continue;
        }
        ceMismatch = true;
        m_ErrorCode = "M_D06";
        m_ErrorMessage = platform::Format(
            "CE No-%d: Flash ID String Is Not Match param.ini Setting(%s)", ce, entry.c_str());
        // Each package that holds a failing CE is named once: "[F1,3]".
        packages.Add(ce);
    }
    if (ceMismatch) {
        m_ErrorMessage += packages.Closed();
        WriteErrorReport();
        return false;
    }
    return true;
}

// The capacity, the DDR size and the SATA speed.
bool CSlotDevice::CheckSizesAndSpeed(std::int32_t stationKind) {
    const std::string param = gParamIniPath.Get();
    const bool dynamicCE = ReadIniNumber(param, param_ini::kAutoCapacityDynamicCE) != 0;

    // Capacity.
    const int configuredCapacity = platform::TextToInt(ReadIniText(param, param_ini::kFlhCapacity));
    if (dynamicCE) {
        m_PhysicalSize = m_CECount * static_cast<std::uint32_t>(platform::TextToInt(
                                         ReadIniText(param, param_ini::kFlhSingleCECapacity)));
    } else {
        if (!m_BlockAlign512) {
            m_PhysicalSize = capacity::RoundPhysicalSize(m_PhysicalSize);
        }
        if (configuredCapacity != static_cast<int>(m_PhysicalSize)) {
            return FailStep("M_D11",
                            platform::Format("Device Physical Capacity Is Not Match param.ini "
                                             "Setting(%d-%d)",
                                             static_cast<int>(m_PhysicalSize), configuredCapacity));
        }
    }

    // DDR size; a size of 5 also marks "not set".
    if (platform::Trim(ReadIniText(param, param_ini::kDDRSize)).empty()) {
        return FailStep("D_D01", "Don't set DDRSize parameter on param.ini.");
    }
    const int ddrSize = ReadIniNumber(param, param_ini::kDDRSize);
    if (ddrSize == 5) {
        return FailStep("D_D01", "Don't set DDRSize parameter on param.ini.");
    }
    if (ddrSize < 0 || static_cast<std::uint64_t>(ddrSize) != m_DDRSizeMB) {
        return FailStep("D_D01", platform::Format("Wrong DDR Size.(Ini:%d-Get:%llu)", ddrSize,
                                                  static_cast<unsigned long long>(m_DDRSizeMB)));
    }

    // SATA speed.
    const bool skipSpeed = ReadIniNumber(param, param_ini::kSkipCheckSATASpeed) != 0 ||
                           (stationKind != 4 && ReadIniNumber(param, param_ini::kForceSATA2) != 0);
    if (!skipSpeed) {
        const int speed = ReadIniNumber(param, param_ini::kSATASpeed);
        if (speed != m_SATAGeneration) {
            return FailStep(
                "M_D02", platform::Format("SATA Speed is un-corrected!!! ini:%d, Device:%d", speed,
                                          static_cast<int>(m_SATAGeneration)));
        }
    }
    return true;
}

// What the later steps keep from the info block (not while RDT firmware runs).
bool CSlotDevice::KeepInfoBlockValues(std::uint8_t* rdtInfoRecordOut) {
    if (!m_OnSelfBurnInCode) {
        if (m_OnFlashCode) {
            if (!DoSetAPKey(1, 300)) {
                return FailCalledStep('D');
            }
            std::memset(m_SectorBuffer, 0, kSectorBytes);
            if (!m_Tester->DirectReadInfoBlock(m_SectorBuffer, 0)) {
                return FailStep("I_D45", "Issue DirectReadInfoBlock Command Failed!!!");
            }
            std::string version;
            for (int i = 492; i < 500; ++i) {
                version += static_cast<char>(m_SectorBuffer[i ^ 1]);
            }
            m_RDTFWVersion = platform::Trim(version.c_str());
        } else {
            std::memset(m_SectorBuffer, 0, kSectorBytes);
        }
        if (rdtInfoRecordOut != nullptr) {
            WriteReport("Copy Temperature log 64 bytes", true);
            std::memcpy(rdtInfoRecordOut, m_SectorBuffer + kRDTInfoOffset, kRDTInfoBytes);
            if (!BeginsWithVLRT(rdtInfoRecordOut)) {
                WriteReport("Read RDT Info from BBT", true);
                std::memset(rdtInfoRecordOut, 0, kRDTInfoBytes);
                if (!DoReadRDTInfo(rdtInfoRecordOut, nullptr)) {
                    WriteReport("Reset Temperature log 64 bytes", true);
                    std::memset(rdtInfoRecordOut, 0, kRDTInfoBytes);
                }
            }
            if (BeginsWithVLRT(rdtInfoRecordOut)) {
                m_CEMap =
                    static_cast<std::uint16_t>(rdtInfoRecordOut[19] | rdtInfoRecordOut[20] << 8);
                if (m_CEMap != 0) {
                    m_CECount = static_cast<std::uint32_t>(std::popcount(m_CEMap));
                }
                WriteReport(platform::Format("Get CE Map=%x", m_CEMap), true);
            }
        }
    }
    return true;
}
