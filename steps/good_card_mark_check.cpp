// The good-card mark: byte 511 of the drive's info block holds one bit per production stage the
// drive has passed; a station refuses a drive that lacks the stages it requires.
#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "steps/info_block_format.h"
#include "tester_link/link_globals.h"

// Judges the copy in m_InfoBlock and reads nothing from the drive, so the caller must have loaded
// the block beforehand.
bool CSlotDevice::CheckGoodCardMark(bool needPreTest, bool needQC, bool needBurnIn,
                                    bool needPCBurnIn) {
    const std::uint8_t mark = m_InfoBlock[infoblock::kMarkOffset];
    // The RMA flag counts only on a BR6120; for other controllers the bit is ignored, and the RMA
    // check below cannot fail.
    const bool rmaTested =
        m_IsBR6120 && (m_InfoBlock[infoblock::kFlagsOffset] & infoblock::kRMATestedBit) != 0;
    struct Stage {
        bool needed;
        std::uint8_t bit;
        const char* message;
    };
    const Stage stages[] = {
        {needPreTest, infoblock::kMarkPreTest,
         "Good Card Mark NOT enable(%02x), NOT pass PreTest-Init stage!!"},
        {needQC, infoblock::kMarkQC, "Good Card Mark NOT enable(%02x), NOT pass QC stage!!"},
        {needBurnIn, infoblock::kMarkBurnIn,
         "Good Card Mark NOT enable(%02x), NOT pass (Self_)BurnIn stage!!"},
        {needPCBurnIn, infoblock::kMarkPCBurnIn,
         "Good Card Mark NOT enable(%02x), NOT pass PC BurnIn Test!!"},
    };
    // Table order decides which failure is named. With PreTest and QC needed and only the PreTest
    // bit set, the first entry passes and the second fails with the QC message, showing the whole
    // mark byte in hexadecimal.
    for (const Stage& stage : stages) {
        if (stage.needed && (mark & stage.bit) == 0) {
            return FailStep("P_x02", platform::Format(stage.message, mark), false);
        }
    }
    // Station 6 also refuses a drive whose upload or RMA history does not fit param.ini. Upload is
    // tested first, so a drive failing both reports S_x18.
    if (m_StationNumber == 6) {
        const std::string param = gParamIniPath.Get();
        if ((mark & infoblock::kMarkUpload) != 0 &&
            ReadIniNumber(param, param_ini::kRunUpLoad) == 0) {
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
