// The Set Param page's read-out of the drive on the first slot: power and reach the controller,
// bring it to a state in which the flash can be examined (boot code with the PRAM code loaded,
// unless the page keeps the running code) and run the flash-ID and CE-map check in its
// device-count mode, which leaves the flash identity in the context for the page to show. The
// operator hears of most failures through message boxes.
#include <cstring>

#include "platform/clock.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "slot_engine/slot_device.h"
#include "steps/step_code.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint32_t kUsbPageBytes = 528;
constexpr int kAPKeyTries = 30;
constexpr std::uint8_t kStateReady = 'P';

// Stations whose drives are forced from flash code to boot code: RDT, MP, ReMP, EraseMP.
bool ForcesBootCode(std::int32_t station) {
    return station == 1 || station == 3 || station == 4 || station == 5;
}

bool Refuse(const char* text) {
    platform::ShowMessageBox(text);
    return false;
}

}  // namespace

bool CSlotDevice::GetCardInfomation(bool powerCycleFirst, std::uint8_t devSlp,
                                    const std::string& binFileName, bool checkFlashCodeVersion) {
    m_OnFlashCode = false;
    m_OnBurnerCode = false;
    m_OnBootCode = false;
    m_TesterVoltage = 0;
    m_TesterKind = 0;
    const bool u2a = IsU2AMode();

    if (powerCycleFirst && !u2a) {
        if (!DoCardPower(1, 0, 0, devSlp)) {
            return false;
        }
        std::memset(m_TesterPage, 0, kUsbPageBytes);
        if (!m_Tester->ReadUSBPage(m_TesterPage, kUsbPageBytes)) {
            return FailStep("T_A13", "issue ReadUSBPage command failed.");
        }
        m_TesterKind = m_TesterPage[484];
        if (m_TesterKind == 3 || m_TesterKind == 4) {
            m_TesterVoltage = m_TesterPage[486];
        }
        if (!DoResetTesterAndCard(0, 1, devSlp)) {
            return false;
        }
        std::uint8_t state = 0;
        std::uint32_t status = 0;
        if (!GetCardState(state, status, 1)) {
            return FailCalledStep('A');
        }
        if (state != kStateReady) {
            return false;
        }
        if (m_CardRecord[12] == 0xAB && m_CardRecord[13] == 0xCD) {
            DoCardPower(0, 0, 0, devSlp);
            return FailStep("M_A31", "Device run on Self Burnin Code", false);
        }
        if (!DoSetAPKeyTries(1, kAPKeyTries, 200)) {
            return Refuse("Issue AP-Key 30 times failed !!!\r\nSSD NOT ready !!!");
        }
    }

    if (!CheckRunningCode(checkFlashCodeVersion ? 4 : 3, 0, 0, binFileName, nullptr)) {
        return Refuse("Check FW version Failed !!!");
    }
    const auto loadPram = [this, checkFlashCodeVersion] {
        if (!DoISPProgramPRAMForCardInfo(m_GetInfoBinName, checkFlashCodeVersion)) {
            platform::ShowMessageBox(
                platform::Format("ISP Failed.\r\n %s", m_GetInfoBinName.c_str()));
            return false;
        }
        return true;
    };
    if (!m_OnBootCode) {
        if (ForcesBootCode(m_StationNumber) && m_OnFlashCode && m_IsBR6120) {
            ReadDeviceSerialNumber(0, 0);  // its result is not looked at
            if (m_FWRevision.size() > 4 && m_FWRevision[4] == 'A' && !CheckSystemInfo()) {
                return FailCalledStep('D');
            }
            if (m_KeepRunningCode == 0) {
                if (!ForceToBootCode()) {
                    return Refuse("Force To Boot Code Failed !!!");
                }
                platform::SleepMs(200);
                if (!CheckRunningCode(0, 0, 0, binFileName, nullptr)) {
                    return Refuse("NOT running on Boot Code !!!");
                }
                if (!loadPram()) {
                    return false;
                }
            }
        }
    } else if (m_IsBR6120 && !loadPram()) {
        return false;
    }

    if (!m_IsBR6120 || !CheckFlashIDAndCEMap(0, 0, 0, 1)) {
        return Refuse("GetCardInfomation Failed !!!\r\n");
    }
    if (!u2a && !DoCardPower(0, 0, 0, devSlp)) {
        return false;
    }
    return true;
}
