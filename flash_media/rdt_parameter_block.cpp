// The RDT parameter block: the 512 bytes that set up the drive's built-in reliability test
// (which tests run, cycles, thresholds, patterns, bad-block limits, and the flash settings and
// identity the test needs), from the product configuration's [RDT] section and what the earlier
// steps found. The RDT form of the pre-format sends it.
#include <algorithm>
#include <cstring>

#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "steps/info_block_compose.h"
#include "steps/info_block_format.h"
#include "tester_link/link_globals.h"

namespace {

using infoblock::PutLe16;
using infoblock::PutLe32;

constexpr std::size_t kBlockBytes = 512;
constexpr std::uint32_t kMaxLogQuantity = 200000;

int Number(const IniSetting& setting) {
    return ReadIniNumber(gParamIniPath.Get(), setting);
}

// A hexadecimal text key (at most 9 characters), when given.
std::optional<std::uint32_t> Hex(const IniSetting& setting) {
    const std::string text =
        platform::Trim(ReadIniText(gParamIniPath.Get(), setting, platform::RoomFor(10)));
    if (text.empty()) {
        return std::nullopt;
    }
    return platform::TextToUnsigned(text, 16);
}

// A divisor of the cycles: 0 counts as 1, so a configured 0 logs after every cycle instead of
// dividing by zero.
std::uint32_t LogInterval(const IniSetting& setting) {
    return static_cast<std::uint32_t>(std::max(Number(setting), 1));
}

struct SpecialTestKeys {
    const IniSetting& cycle;
    const IniSetting& waitTime;
    const IniSetting& start;
    const IniSetting& end;
    const IniSetting& quantity;
    const IniSetting& logInterval;
    std::size_t cycleAt, cycleBytes, waitAt, countAt, startAt, endAt, intervalAt, intervalBytes;
};

// One special test (TLC or SLC); returns its log quantity (0 when its cycle count is 0).
std::uint32_t PutSpecialTest(const CSlotDevice& device, std::uint8_t* b, const SpecialTestKeys& k) {
    const int cycle = Number(k.cycle);
    if (cycle <= 0) {
        return 0;
    }
    (k.cycleBytes == 2 ? PutLe16(b + k.cycleAt, static_cast<std::uint32_t>(cycle))
                       : void(b[k.cycleAt] = static_cast<std::uint8_t>(cycle)));
    b[k.waitAt] = static_cast<std::uint8_t>(Number(k.waitTime));
    const int randomBlock = Number(param_ini::kRandomBlock);
    b[475] = static_cast<std::uint8_t>(randomBlock);
    std::uint32_t blocks = 0;
    if (randomBlock % 2 == 0) {
        const int start = Number(k.start), end = Number(k.end);
        PutLe16(b + k.startAt, static_cast<std::uint32_t>(start));
        PutLe16(b + k.endAt, static_cast<std::uint32_t>(end));
        blocks = static_cast<std::uint32_t>(end - start + 1);
    } else {
        PutLe16(b + k.startAt, 0);
        PutLe16(b + k.endAt, 0);
        blocks = static_cast<std::uint32_t>(Number(k.quantity));
    }
    PutLe16(b + k.countAt, blocks);
    const std::uint32_t interval = LogInterval(k.logInterval);
    (k.intervalBytes == 2 ? PutLe16(b + k.intervalAt, interval)
                          : void(b[k.intervalAt] = static_cast<std::uint8_t>(interval)));
    b[474] = static_cast<std::uint8_t>(Number(param_ini::kECCBit));
    return blocks * device.m_PlaneNumber * (static_cast<std::uint32_t>(cycle) / interval);
}

std::uint8_t Percent(int value) {
    return static_cast<std::uint8_t>(value <= 0 || value > 100 ? 100 : value);
}

}  // namespace

bool CSlotDevice::BuildRDTParameterBlock(bool rdtBlockFlag) {
    std::uint8_t* b = m_TesterPage;
    std::memset(b, 0, kBlockBytes);

    // The tests, cycles and thresholds; the flash interface and clock.
    std::memcpy(b, "RDT", 3);
    b[3] = Number(param_ini::kOnlyDoFlash) == 1 ? 0 : 1;
    const int cycle = Number(param_ini::kCycle);
    if (cycle > 0) {
        const auto c = static_cast<std::uint32_t>((cycle + 1) / 2);
        PutLe32(b + 4, c + 1);
        PutLe32(b + 12, c);
    }
    const int slcCycle = Number(param_ini::kCycleSLC);
    if (slcCycle > 0) {
        PutLe32(b + 8, static_cast<std::uint32_t>((slcCycle + 1) / 2));
    }
    PutLe32(b + 16, static_cast<std::uint32_t>(Number(param_ini::kStartWaitTime)));
    if (const auto firstLast = Hex(param_ini::kOnlyFirstLastBlock); firstLast && *firstLast != 0) {
        PutLe16(b + 20, *firstLast);
    }
    const auto eccThreshold = Hex(param_ini::kECCThreshold);
    PutLe16(b + 22, eccThreshold.value_or(0xFFFF));
    if (eccThreshold) {
        WriteReport(platform::Format("     Setting ECC threshold= 0x%x", *eccThreshold), true);
    }
    b[25] = cycle > 1 ? 1 : static_cast<std::uint8_t>(Number(param_ini::kRDTReverseTest));
    b[28] = Number(param_ini::kOnlyDoSDR) == 1 ? 0 : 1;
    b[29] = rdtBlockFlag ? 1 : 0;
    if (const auto slcThreshold = Hex(param_ini::kSLCECCThreshold)) {
        PutLe16(b + 30, *slcThreshold);
        WriteReport(platform::Format("     Setting SLC ECC threshold= 0x%x", *slcThreshold), true);
    }
    b[26] = static_cast<std::uint8_t>(GetFlashInterface(true));
    b[27] = static_cast<std::uint8_t>(GetFlashClock(true));
    WriteReport(platform::Format("RDT Flash Interface: %d, Flash Clock: %d", b[26], b[27]), true);

    // The serial number for the RDT log (cut to its 20 characters) and the port id switch.
    infoblock::PutSwappedText(b + 32, infoblock::kSerialChars, m_SerialNumber, 0);
    WriteReport("     Record SN on Log: " + m_SerialNumber, true);
    if (Number(param_ini::kMLCEnablePortID) != 0) {
        b[488] |= 0x01;
    }

    // The special tests of TLC flash, within what the drive can log.
    if (m_IsTLCFlash) {
        const std::uint32_t quantity = PutSpecialTest(
            *this, b,
            {param_ini::kSpecialTestCycle, param_ini::kSpecialTestWaitTime,
             param_ini::kStartSelectBlock, param_ini::kEndSelectBlock, param_ini::kBlockQuantity,
             param_ini::kECCLoginterval, 464, 2, 476, 468, 470, 472, 466, 2});
        const std::uint32_t slcQuantity =
            PutSpecialTest(*this, b,
                           {param_ini::kSLCSpecialTestCycle, param_ini::kSLCSpecialTestWaitTime,
                            param_ini::kSLCStartSelectBlock, param_ini::kSLCEndSelectBlock,
                            param_ini::kSLCBlockQuantity, param_ini::kSLCECCLoginterval, 480, 1,
                            478, 482, 484, 486, 481, 1});
        const bool anyCycle =
            Number(param_ini::kSpecialTestCycle) > 0 || Number(param_ini::kSLCSpecialTestCycle) > 0;
        if (anyCycle && quantity + slcQuantity > kMaxLogQuantity) {
            return FailStep("M_F55", "Log quantity too much !!");
        }
    }

    // The info block's flash settings, the window scan and the test switches.
    const int multiPlane = Number(param_ini::kMultiPlaneCMD);
    b[66] = multiPlane != 0 ? static_cast<std::uint8_t>(multiPlane) : 1;
    std::memcpy(b + 54, m_NewInfoBlock + 7, 11);
    std::memcpy(b + 237, m_NewInfoBlock + 237, 2);
    b[263] = m_NewInfoBlock[263];
    infoblock::PutWindowScan(*this, b);
    b[65] = static_cast<std::uint8_t>(Number(param_ini::kFrameRead));
    if (Number(param_ini::kMultiplanEnable) == 1) {
        b[66] = 1;
    }
    b[67] = Number(param_ini::kRDTGPIOmode) == 1 ? 1 : 0;
    b[68] = Number(param_ini::kRMAFlowEnable) == 1 ? 1 : 0;

    // The CE map and the write/read patterns.
    if (const auto ceMap = Hex(param_ini::kCHCEMap)) {
        PutLe16(b + 416, *ceMap);
        WriteReport(platform::Format("Set CE Map: %X", *ceMap), true);
    }
    for (int n = 0; n < 6; ++n) {
        const std::string text = platform::Trim(platform::GetProfileString(
            gParamIniPath.Get(), param_ini::kRDT,
            platform::Format(param_ini::kRDTWrRdPatternFormat, n), "", platform::RoomFor(10)));
        PutLe32(b + 432 + 4 * n, text.empty() ? 0xFFFFFFFFu : platform::TextToUnsigned(text, 16));
    }

    // The flash test flags, the board type and the bad-block and SLC block ratios.
    const struct {
        const IniSetting& setting;
        int bit;
    } flags[] = {{param_ini::kSkipFLHSortCheckVL, 0}, {param_ini::kSkipFLHEarlyBadTestVL, 1},
                 {param_ini::kSkipFLHEraseTestVL, 2}, {param_ini::kSkipFLHProgramTestVL, 3},
                 {param_ini::kSkipFLHReadTestVL, 4},  {param_ini::kFLHMultiPlaneTestVL, 5},
                 {param_ini::kFLHReadRetryTestVL, 6}, {param_ini::kRDTDynamicCE, 7},
                 {param_ini::kTimeOutLimitVL, 12}};
    std::uint32_t testFlags = 0;
    for (const auto& flag : flags) {
        const int value = Number(flag.setting);
        testFlags |= static_cast<std::uint32_t>(value) << flag.bit;
        if (flag.bit == 7) {
            WriteReport(platform::Format("RDT DynamicCE: %d", value), true);
        }
    }
    PutLe32(b + 456, testFlags);
    b[460] = static_cast<std::uint8_t>(Number(param_ini::kMPBoardType));
    int maxBadRatio = Number(param_ini::kRDTPlaneMaxBadBlkRatioVL);
    if (maxBadRatio == 0 && Number(param_ini::kRDTEnAutoCapMaxBadPercent) == 1) {
        maxBadRatio = static_cast<int>(GetAutoCapacityMaxBadPercent(GetNominalCapacity()));
    }
    b[461] = Percent(maxBadRatio);
    WriteReport(platform::Format("RDT Max bad block ratio per plane: %d", b[461]), true);
    b[462] = Percent(Number(param_ini::kRDTSLCBLKRatioVL));
    WriteReport(platform::Format("RDT SLC test blocks ratio: %d", b[462]), true);
    return true;
}
