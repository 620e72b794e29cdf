// The first step of every flow on a SATA tester: brings the drive up from cold and proves that
// tester, product configuration and drive fit together before any vendor command is sent.
#include <cstring>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/station_utils.h"
#include "slot_engine/step_stopwatch.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"
#include "tester_link/tester_firmware_version.h"

namespace {

constexpr int kProgramMajor = 2;
constexpr int kProgramMinor = 0x04;
constexpr std::uint32_t kUSBPageBytes = 528;
constexpr double kBusyLimitSec = 90.0;
// The state wait's limit. Its failure message names 5 seconds: that text is the system's own.
constexpr double kStateLimitSec = 10.0;
// Pause after a card-state read that failed, so failed reads use up the wait's limit.
constexpr std::uint32_t kFailedReadPauseMs = 100;

const char* StationLabel(std::int32_t station) {
    switch (station) {
        case 1:
            return "RDTtest";
        case 2:
            return "RDTlog";
        case 3:
        case 4:
        case 5:
            return "MP";
        case 6:
            return "QC";
        default:
            return "";
    }
}

const char* TesterKindLine(std::uint32_t kind) {
    switch (kind) {
        case 1:
            return "     2.5\" 5V Tester";
        case 2:
            return "     1.8\" 3.3V Tester";
        case 3:
            return "     SATA V2.5, 5V+3.3V Tester";
        case 4:
            return "     SATAIII V3.x, 5V+3.3V Tester";
        default:
            return nullptr;
    }
}

const char* TesterVoltageLine(std::uint32_t voltage) {
    switch (voltage) {
        case 0:
            return "Tester output voltage: Old F/W";
        case 1:
            return "Tester output voltage: 5V";
        case 2:
            return "Tester output voltage: 3.3V";
        default:
            return nullptr;
    }
}

std::string AfterLastBackslash(const std::string& path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

double SecondsSince(std::uint32_t startMs) {
    return (platform::ProcessClockMs() - startMs) / 1000.0;
}

bool IsRDTStation() {
    const std::string station =
        platform::Trim(ReadIniText(kMPToolSettingPath, mptool_setting::kTestStation, 10));
    return platform::StartsWithNoCase(station, "RDT");
}

}  // namespace

// The step runs its phases (private members, below) in order; the first that fails ends it.
bool CSlotDevice::CheckIOState(std::int32_t kind) {
    m_ClockStart = platform::ProcessClockMs();
    ReportIOStateHeader();
    const std::string ssdSize =
        platform::Trim(ReadIniText(gParamIniPath.Get(), param_ini::kSSDSize, 20));
    if (!CheckTesterFitsProduct(ssdSize) || !PowerOnAndWaitWhileBusy() ||
        !DetectCardAndResetPower(ssdSize) || !WaitDeviceStateAndUnlock() ||
        !CheckCurrentCodeAndSerial(kind)) {
        return false;
    }
    // The security state is not checked on the EraseAll and RDT stations.
    if (m_StationNumber != 0 && !IsRDTStation() && !CheckSecurityState()) {
        return false;
    }

    // The stopwatch runs from the last ready wait of the power operations.
    ReadStepClock(*this);
    WriteReport(platform::Format("Check IO State OK- Total take %.3f sec.", m_ElapsedSec));
    return true;
}

// Tester firmware, station and the information header.
void CSlotDevice::ReportIOStateHeader() {
    const std::string param = gParamIniPath.Get();
    CheckTesterFWVersion(true);
    const std::string label = StationLabel(m_StationNumber);
    const bool rdtFirmware = label == "RDTtest" && DoRDTSwitchOn(param, m_StationNumber);
    const std::string firmwareFile = AfterLastBackslash(
        ReadIniText(param, rdtFirmware ? param_ini::kISPRDTBinCode : param_ini::kISPMPBinCode));
    const std::string mac = platform::Trim(
        platform::GetProfileString(".\\PC_MAC_Address.txt", "PC Info", "MAC_Address", "", 20));
    WriteReport(platform::Format("[ Info ] MP AP: V%d.%02x%s(%s), MAC Address: %s, Tester FW: "
                                 "%s, ISP FW: %s, Station:%s",
                                 kProgramMajor, kProgramMinor, "", "Normal", mac.c_str(),
                                 m_TesterFWVersion.c_str(), firmwareFile.c_str(), label.c_str()),
                true);
}

// The tester page, its kind and the product's fit.
bool CSlotDevice::CheckTesterFitsProduct(const std::string& ssdSize) {
    const std::string param = gParamIniPath.Get();
    std::memset(m_TesterPage, 0, kUSBPageBytes);
    if (!m_Tester->ReadUSBPage(m_TesterPage, kUSBPageBytes)) {
        return FailStep("T_A13", "issue ReadUSBPage command failed.");
    }
    m_TesterVoltage = 0;
    m_TesterKind = m_TesterPage[484];
    if (const char* line = TesterKindLine(m_TesterKind)) {
        WriteReport(line, true);
    }
    const bool kind3or4 = m_TesterKind == 3 || m_TesterKind == 4;
    const bool bgaProduct = platform::StartsWithNoCase(ssdSize, "BGA_NAND_uSSD");
    if (bgaProduct && !kind3or4) {
        return FailStep("P_x15", "Use Wrong SATA Tester (Must after v2.51) !!!");
    }
    m_SwitchBoard = false;
    if (bgaProduct) {
        const std::string ddrSize = platform::Trim(ReadIniText(param, param_ini::kDDRSize, 20));
        if (platform::StartsWithNoCase(ddrSize, "none")) {
            WriteReport("BGA NAND_No_DDR", true);
        } else {
            m_SwitchBoard = true;
            WriteReport("BGA NAND_with_DDR", true);
        }
    }
    return true;
}

// The supply rails, power on, and the wait while the drive is busy.
bool CSlotDevice::PowerOnAndWaitWhileBusy() {
    const std::string param = gParamIniPath.Get();

    // Supply rails short test.
    if (ReadIniNumber(param, param_ini::kSkipPowerGroundShort) == 0) {
        if (!DoPowerGroundShortTest()) {
            platform::SleepMs(5000);
            if (!DoPowerGroundShortTest()) {
                return FailCalledStep('A');
            }
        }
        WriteReport("Power Ground Short check OK.");
        platform::SleepMs(300);
    }

    // Power on, and on a silent card a probe that tells what the tester sees.
    if (!DoCardPower(1, 0, 0, m_DevSlpControl)) {
        std::uint8_t state = 0;
        std::uint32_t status = 0;
        if (m_ErrorCode == "I_x24" && GetCardState(state, status, 1) && state == 0x00) {
            switch (DoCardDetect(10)) {
                case 4:
                    m_ErrorCode = "P_A01";
                    m_ErrorMessage = platform::Format(
                        "Power Off fail , Card State Is 0x%02x(Not detected Device)", state);
                    break;
                case 5:
                    m_ErrorCode = "T_A07";
                    m_ErrorMessage = "Detect_Device Command-Polling Status Timeout";
                    break;
                case 1:
                    m_ErrorMessage = platform::Format(
                        "Power On fail , Card State Is 0x%02x(Have detected Device)", state);
                    break;
                default:
                    break;
            }
        }
        return FailCalledStep('A');
    }

    // Busy wait; a drive running its own burn-in code shows AB CD in LBA low and mid.
    const std::uint32_t busyStart = platform::ProcessClockMs();
    for (;;) {
        std::uint8_t state = 0;
        std::uint32_t status = 0;
        const bool read = GetCardState(state, status, 1);
        if (read) {
            WriteReport(platform::Format("*** SN=%x, CL=%x, Status= %x", m_CardRecord[12],
                                         m_CardRecord[13], state),
                        true);
            if (state != 0xD0) {
                break;
            }
            if (m_CardRecord[12] == 0xAB && m_CardRecord[13] == 0xCD) {
                return FailStep("M_A31", "Device run on Self Burnin Code");
            }
        } else {
            platform::SleepMs(kFailedReadPauseMs);
        }
        m_ElapsedSec = SecondsSince(busyStart);
        if (m_ElapsedSec > kBusyLimitSec) {
            if (!read) {
                // The tester stopped answering: the read's own failure, not a busy drive.
                return FailCalledStep('A');
            }
            return FailStep(
                "I_A46", platform::Format(
                             "Card State Is 0xD0(Busy State) Timeout > 90, Status=0x%02x", state));
        }
    }
    return true;
}

// The card is there, the tester's voltage fits, a power reset, the tester's generation.
bool CSlotDevice::DetectCardAndResetPower(const std::string& ssdSize) {
    const bool kind3or4 = m_TesterKind == 3 || m_TesterKind == 4;

    // Card detect.
    switch (DoCardDetect(10)) {
        case 1:
            WriteReport("Detect SSD Device insert on Tester OK.");
            break;
        case 4:
            return FailStep("P_A01",
                            "Detect_Device Command-Non Device Inserted In Tester(IO pin NOT pull "
                            "low)");
        case 5:
            return FailStep("T_A07", "Detect_Device Command-Polling Status Timeout");
        default:
            return FailCalledStep('A');
    }

    // Output voltage of the newer testers.
    if (kind3or4) {
        if (!m_Tester->ReadUSBPage(m_TesterPage, kUSBPageBytes)) {
            return FailStep("T_A13", "issue ReadUSBPage command failed.");
        }
        m_TesterVoltage = m_TesterPage[486];
        if (const char* line = TesterVoltageLine(m_TesterVoltage)) {
            WriteReport(line, true);
        } else if (m_TesterVoltage == 3) {
            return FailStep("P_A01", "Tester output voltage: Don't detect card");
        }
        if (platform::StartsWithNoCase(ssdSize, "mSATA") && m_TesterVoltage == 1) {
            return FailStep("P_x16", "New SATA Tester can't use old mSATA translate Board !!!");
        }
    }

    // Power reset of tester and device.
    DoCardPower(0, 0, 0, m_DevSlpControl);
    DoResetTester(0, m_DevSlpControl);
    platform::SleepMs(300);
    if (!DoCardPower(1, 0, 0, m_DevSlpControl)) {
        return FailCalledStep('A');
    }
    platform::SleepMs(1000);
    WriteReport("Power Reset Tester & Device OK.");

    // Tester generation.
    m_NewTester = TesterFirmwareVersion::Parse(m_TesterFWVersion).HasGenerations();
    if (m_NewTester) {
        m_TesterUSBGen = m_TesterPage[256];
        m_TesterSATAGen = m_TesterPage[257];
        m_TesterSATAPower = m_TesterPage[258];
        WriteReport(
            platform::Format("     USB Gen_%d, SATA Gen_%d, SATA Power_On: %d",
                             static_cast<int>(m_TesterUSBGen), static_cast<int>(m_TesterSATAGen),
                             static_cast<int>(m_TesterSATAPower)),
            true);
        if (m_TesterSATAPower == 0) {
            return FailStep("T_pxx", "Tester don't turn SATA Power On !!!");
        }
    }
    return true;
}

// The device's state and the vendor mode.
bool CSlotDevice::WaitDeviceStateAndUnlock() {
    // Device state, unlocking the vendor mode on the way. Every branch that reads again is
    // bounded by the time check.
    const std::uint32_t stateStart = platform::ProcessClockMs();
    for (;;) {
        std::uint8_t state = 0;
        std::uint32_t status = 0;
        if (!GetCardState(state, status, 1)) {
            return FailCalledStep('A');
        }
        if (state == 0x50) {
            if (m_NewTester) {
                break;
            }
            if (!DoSetAPKeyTries(1, 2, 0)) {
                return FailCalledStep('A');
            }
            break;
        }
        if (state == 0x51) {
            if (!DoSetAPKeyTries(1, 2, 0)) {
                return FailCalledStep('A', "Enable AP-Key Fail on Device State 0x51");
            }
        } else if (state != 0xD0) {
            if (!DoResetTesterAndCard(0, 0, m_DevSlpControl)) {
                return FailCalledStep('A');
            }
            if (!DoSetAPKey(1, 300)) {
                return FailCalledStep('A', "Enable AP-Key Fail after Unknown Device State");
            }
        }
        if (SecondsSince(stateStart) > kStateLimitSec) {
            return FailStep(
                "I_A46", platform::Format(
                             "Card State Is 0xD0(Busy State) Timeout > 5, Status=0x%02x", state));
        }
    }
    WriteReport("Check Device State OK.");

    // Older testers unlock once more.
    if (!m_NewTester) {
        if (!DoSetAPKeyTries(1, 10, 200)) {
            return FailCalledStep('A', "Enable AP-Key Failed after Check Device State OK.");
        }
    }
    return true;
}

// The card current, the running code and, on QC, the serial number.
bool CSlotDevice::CheckCurrentCodeAndSerial(std::int32_t kind) {
    // Card current; QC always records the standby current, production only on RDT stations.
    if (kind == 4) {
        m_RecordStandbyCurrent = true;
    } else if (kind == 1) {
        m_RecordStandbyCurrent = IsRDTStation();
    }
    if (!CheckDeviceCurrent(0)) {
        // The current check has written its failure report, its ids already lettered (I).
        return false;
    }
    m_RecordStandbyCurrent = false;

    // The controller runs known firmware, with one full reset before the second look.
    if (!CheckRunningCode(3, 0, 0, "", nullptr)) {
        if (!IsU2AMode()) {
            DoResetTesterAndCard(0, 0, m_DevSlpControl);
        }
        if (!CheckRunningCode(3, 0, 0, "", nullptr)) {
            return FailCalledStep('A');
        }
    }

    // QC reads the drive's serial number for the slot's barcode entry.
    if (kind == 4) {
        if (!ReadDeviceSerialNumber(0, 1)) {
            return FailCalledStep('A');
        }
        if (m_SlotNo >= 1 && m_SlotNo <= kStationSlotCount) {
            gSlotBarcodeSN[m_SlotNo - 1].Set(m_SerialNumber);
        }
    }
    return true;
}

// The ATA security state: neither frozen, nor locked, nor out of password tries.
bool CSlotDevice::CheckSecurityState() {
    if (!DoSetAPKey(0, 300)) {
        return FailCalledStep('A', "issue AP-Key Failed!");
    }
    if (m_NewTester && !DoSetAPKey(1, 300)) {
        return FailCalledStep('A');
    }
    std::uint8_t identify[512] = {};
    if (!m_Tester->IdentifyDevice(identify)) {
        return FailStep("I_A06", "After Power On, Issue Identify command fail!!!");
    }
    const std::uint8_t security = identify[256];
    if ((security & 0x08) != 0) {
        return FailStep("P_A12", "After Power On, Security Frozen again!!!");
    }
    if ((security & 0x04) != 0) {
        return FailStep("P_A13", "After Power On, Security Lock !!!");
    }
    if ((security & 0x10) != 0) {
        return FailStep("P_A14", "After Power On, Security Password count expired !!!");
    }
    return true;
}
