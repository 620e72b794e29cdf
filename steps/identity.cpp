// Who the drive says it is: IDENTIFY DEVICE (serial number, firmware revision, size, SATA
// generation, Device Sleep) and the raw answer for the identify thread, and the tool version
// record of the info block.
#include <cstring>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "steps/ata_text.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint32_t kLba28Limit = 0x0FFFFFFF;

// IDENTIFY words are stored low byte first: bytes 34 12 (hexadecimal) give 0x1234.
std::uint32_t Word(const std::uint8_t* identify, int word) {
    return static_cast<std::uint32_t>(identify[2 * word] | identify[2 * word + 1] << 8);
}

std::uint32_t DoubleWord(const std::uint8_t* identify, int word) {
    return Word(identify, word) | Word(identify, word + 1) << 16;
}

}  // namespace

// A non-zero fullMode stores the serial number and firmware revision and returns early, leaving
// size, SATA generation and Device Sleep untouched. Mode 0 updates those three and the firmware
// revision but never stores the serial number.
bool CSlotDevice::ReadDeviceSerialNumber(std::uint8_t, std::uint8_t fullMode) {
    // A buffer of its own: m_SectorBuffer keeps the info block for the steps that follow.
    std::uint8_t identify[512] = {};
    if (!m_Tester->IdentifyDevice(identify)) {
        return FailStep("I_x06", "Issue Identify Command Fail.", false);
    }
    if (fullMode != 0) {
        m_SerialNumber = platform::Trim(AtaText(identify, 10, 10));
        m_BaseSerialNumber = m_SerialNumber;
        WriteReport("Get SN: " + m_SerialNumber, true);
        if (m_SerialNumber.empty()) {
            return FailStep("S_x21", "Serial Number is empty !!!", false);
        }
        m_FWRevision = platform::Trim(AtaText(identify, 23, 4));
        return true;
    }
    // Station 6 insists on a serial number in this mode too, though it is only checked here.
    if (m_StationNumber == 6 && platform::Trim(AtaText(identify, 10, 10)).empty()) {
        return FailStep("S_x21", "Serial Number is empty !!!", false);
    }
    // Words 60-61 hold the 28-bit sector count, which stays at 0x0FFFFFFF on larger drives. The
    // size then comes from words 100-101, the low 32 bits of the 48-bit count.
    m_LogicalSize_Sectors = DoubleWord(identify, 60);
    if (m_LogicalSize_Sectors >= kLba28Limit) {
        m_LogicalSize_Sectors = DoubleWord(identify, 100);
    }
    // 2048 sectors of 512 bytes make 1 MB, rounded down: 250069680 sectors give 122104.
    m_LogicalSizeMB = m_LogicalSize_Sectors >> 11;
    m_LogicalSectors2 = m_LogicalSize_Sectors;
    m_FWRevision = platform::TrimLeft(AtaText(identify, 23, 4));
    // Word 76 lists the supported speeds, and only these exact low bytes are recognised; another
    // pattern gives 0.
    switch (Word(identify, 76) & 0xFF) {
        case 0x02:
            m_SATAGeneration = 1;
            break;
        case 0x06:
            m_SATAGeneration = 2;
            break;
        case 0x0E:
            m_SATAGeneration = 3;
            break;
        default:
            m_SATAGeneration = 0;
            break;
    }
    // Bits 1-3 of word 77 hold the negotiated speed, which overrides the supported one. A drive
    // with 0x0E in word 76 and 0x0004 in word 77 ends as generation 2. Zero keeps the value from
    // word 76.
    const std::uint32_t speed = (Word(identify, 77) >> 1) & 0x07;
    if (speed != 0) {
        m_SATAGeneration = static_cast<std::int32_t>(speed);
    }
    // Must stay after both derivations, since it replaces their result.
    if (IsU2AMode()) {
        m_SATAGeneration = 3;
    }
    m_DevSlpEnabled = ((Word(identify, 79) >> 8) & 1) != 0;
    return true;
}

// The answer is collected locally and copied only on success, so a failure leaves the caller's
// buffer unchanged. The buffer must hold 512 bytes.
bool CSlotDevice::ReadIdentifyData(std::uint8_t* buffer, bool useIdentify) {
    std::uint8_t answer[512] = {};
    if (useIdentify) {
        if (!m_Tester->IdentifyDevice(answer)) {
            return FailStep("I_x06", "Issue Identify Command Fail.", false);
        }
    } else if (!m_Tester->GetICFWName(answer)) {
        return FailStep("I_B06", "GetICFWName Command Fail", false);
    }
    std::memcpy(buffer, answer, sizeof answer);
    return true;
}

// Packs five bytes: project number and flags, two version numbers, the test number, and the
// build's last two digits.
void CSlotDevice::BuildMPToolVersion(std::uint8_t* out5) {
    std::uint8_t record[5] = {};
    const std::string project = ReadIniText(kMPToolSettingPath, mptool_setting::kMPVerProjectName);
    const char* const projects[] = {"VL7040L", "QN3318", "BR6120", "KPQ7040"};
    // The position in the list is the stored number, 1 to 4, so reordering the names changes the
    // records. An unlisted project stays 0.
    for (std::uint8_t i = 0; i < 4; ++i) {
        if (platform::CompareNoCase(project, projects[i]) == 0) {
            record[0] = static_cast<std::uint8_t>(i + 1);
        }
    }
    std::string binName =
        platform::TrimRight(ReadIniText(gParamIniPath.Get(), param_ini::kISPMPBinCode));
    const std::size_t slash = binName.find_last_of('\\');
    if (slash != std::string::npos) {
        binName = binName.substr(slash + 1);
    }
    // Drops the last four characters, the length of an extension such as ".bin"; a shorter name
    // becomes empty.
    binName = binName.size() >= 4 ? binName.substr(0, binName.size() - 4) : "";
    const bool build15002 = binName.find("15002") != std::string::npos;
    // In a name ending in "R15002" the sixth character from the end is the R, which sets 0x40.
    if (build15002 && binName.size() >= 6 && binName[binName.size() - 6] == 'R') {
        record[0] |= 0x40;
    }
    const std::string version = ReadIniText(kMPToolSettingPath, mptool_setting::kBuildVersion);
    const auto number = [&](std::size_t at, std::size_t count) {
        return static_cast<std::uint8_t>(
            at < version.size() ? platform::TextToInt(version.substr(at, count)) : 0);
    };
    // The first character is skipped: "V0102_T3" gives 1 and 2 here and test number 3 below.
    // Positions past the end of the text give 0.
    record[1] = number(1, 2);
    record[2] = number(3, 2);
    const std::size_t test = version.find("_T");
    if (test != std::string::npos && test > 0) {
        record[0] |= 0x80;
        record[3] = number(test + 2, std::string::npos);
    }
    // A name containing "15002" has at least five characters, so taking the last two cannot run
    // out of range; "R15002" gives 2. Other names get 0xFF.
    record[4] =
        build15002
            ? static_cast<std::uint8_t>(platform::TextToInt(binName.substr(binName.size() - 2)))
            : 0xFF;
    std::memcpy(out5, record, sizeof record);
}
