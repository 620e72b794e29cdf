// The good-card mark: byte 511 of the drive's info block holds one bit per production stage the
// drive has passed; a station refuses a drive that lacks the stages it requires.
#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "tester_link/link_globals.h"

bool CSlotDevice::CheckGoodCardMark(bool needPreTest, bool needQC, bool needBurnIn,
                                    bool needPCBurnIn) {
    const std::uint8_t mark = m_InfoBlock[511];
    const bool rmaTested = m_IsBR6120 && (m_InfoBlock[510] & 0x01) != 0;
    struct Stage {
        bool needed;
        std::uint8_t bit;
        const char* message;
    };
    const Stage stages[] = {
        {needPreTest, 0x01, "Good Card Mark NOT enable(%02x), NOT pass PreTest-Init stage!!"},
        {needQC, 0x02, "Good Card Mark NOT enable(%02x), NOT pass QC stage!!"},
        {needBurnIn, 0x04, "Good Card Mark NOT enable(%02x), NOT pass (Self_)BurnIn stage!!"},
        {needPCBurnIn, 0x10, "Good Card Mark NOT enable(%02x), NOT pass PC BurnIn Test!!"},
    };
    for (const Stage& stage : stages) {
        if (stage.needed && (mark & stage.bit) == 0) {
            return FailStep("P_x02", platform::Format(stage.message, mark), false);
        }
    }
    if (m_StationNumber == 6) {
        const std::string param = gParamIniPath.Get();
        if ((mark & 0x20) != 0 && ReadIniNumber(param, param_ini::kRunUpLoad) == 0) {
            return FailStep("S_x18",
                            "Have UpLoad Good Mark but don't set RunUpLoad on param.ini file!!",
                            false);
        }
        if (rmaTested && ReadIniNumber(param, param_ini::kRMATest) == 0) {
            return FailStep("S_x23", "Testing sample have do RMA Test!!", false);
        }
    }
    return true;
}
