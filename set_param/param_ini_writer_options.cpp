// The writer's options, RDT, burn-in and other keys, several of them in the station's own section
// at the stations that read them there.
#include "file_formats/param_ini_keys.h"
#include "platform/text.h"
#include "set_param/param_ini_values.h"
#include "set_param/param_ini_write.h"
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"

#include <utility>

using namespace set_param_ids;
namespace pi = param_ini;

namespace {

constexpr int kLiteDeviceType = 10;
constexpr int kMaxFixedTemperature = 100;
constexpr const char* kRdtPatterns[] = {"FFFFFFFF", "55AA55AA", "33cc33cc",
                                        "66996699", "FEDCBA98", "12345678"};
constexpr int kRdtPatternCount = 6;

bool IsMPStation(int station) {
    return station == SetParamLogic::kMP || station == SetParamLogic::kReMP ||
           station == SetParamLogic::kEraseMP;
}

const char* Bit(bool on) {
    return on ? "1" : "0";
}

}  // namespace

void SetParamLogic::WriteOptions(const std::string& target, const std::string& stationSection) {
    const ParamIniWrite file(target, m_WriteFailed);
    const int station = m_Station;
    const bool inOptions = station == kRDTResult || station == kQC;
    file.In(inOptions ? pi::kOptions : stationSection, pi::kForceToEraseKey, Bit(m_ForceToErase));
    file.IfAbsent(pi::kDEVSLPEnable, Bit(m_Controls.IsChecked(kDevslpControl)));
    file.IfAbsent(pi::kPutThermalSensor, Bit(m_Controls.IsChecked(kPutThermalSensor)));
    file.Number(pi::kDDRSize, m_DDRSizeMB == 0 ? 32 : m_DDRSizeMB);
    file.IfAbsent(pi::kOnlyDoISP, Bit(m_Controls.IsChecked(kOnlyUpgradeIc)));
    const std::string rdtOrOptions = station == kRDT ? stationSection : pi::kOptions;
    const IniSetting skipScanBad{rdtOrOptions.c_str(), pi::kSkipScanBadKey};
    file.IfAbsent(skipScanBad, "0");
    file.Flag(pi::kAutoIncreseSerialNum, !m_Controls.IsChecked(kUseSameSerialNum));
    file.Number(pi::kSetSSDSize, m_SetSSDSizeGB);
    file.Flag(pi::kDoBurnInTest, m_CheckBurnInMark && station == kQC);
    file.In(rdtOrOptions, pi::kDoBurnInPreTestKey, Bit(m_BurnInPreTest && station == kRDT));
    file.In(IsMPStation(station) ? stationSection : pi::kOptions, pi::kCheckRDTTableKey,
            Bit(m_Controls.IsChecked(kCheckSelfBurnInTable) && station != kQC));
    file.Flag(pi::kUsePartialSize, m_Controls.IsChecked(kUsePartialSize));
    file.IfAbsent(pi::kSkipBuildFAT, "1");
    file.Always(pi::kUsePolling, "0");
    if (m_Controls.ListPos(kDeviceTypeList) == kLiteDeviceType) {
        file.Always(pi::kFlashODT, "0");
        file.Always(pi::kPadODTEnable, "1");
        file.Always(pi::kPadODT, "3");
        file.Always(pi::kEndREBDuty, "16");
    }
    file.Flag(pi::kDisableSmartC4, m_Controls.IsChecked(kDisableSmartC4));
    file.Flag(pi::kDisableSmartC7, m_Controls.IsChecked(kDisableSmartC7));
    file.Flag(pi::kDisableSmartC2, m_Controls.IsChecked(kDisableSmartC2));
    file.Flag(pi::kAfterMpDoResetSMART, m_Controls.IsChecked(kResetSmart) && IsMPStation(station));
    file.Number(pi::kScanMaxBadPercent, SelectListByText(kMaxBadList));
    const int temperature = platform::TextToInt(platform::Trim(m_Controls.Text(kTemperature)));
    if (temperature <= 0 || temperature > kMaxFixedTemperature) {
        m_Controls.SetCheck(set_param_ids::kFixedTemperature, false);
    }
    file.Always(pi::kFixedTemperature, m_Controls.IsChecked(set_param_ids::kFixedTemperature)
                                           ? platform::Format("%x", temperature)
                                           : "ff");
    file.IfAbsent(pi::kMPEraseCheckStatus, "0");
    if (file.IfAbsent(pi::kAutoCapacityEnable, "0")) {
        file.Always(pi::kAutoCapacitySizeArray, "");
        file.Always(pi::kAutoCapacityMaxBadPercent, "");
    }
    file.Number(pi::kEnableToggle2, ListPosOrFirst(kFlashInterfaceList));
    file.In(station == kReMP ? stationSection : pi::kOptions, pi::kCheckBBTKey,
            Bit(m_Controls.IsChecked(kKeepRdtResult)));
    const std::span<const int> capacities = CapacityListGB();
    const auto capacityOf = [&](int listId) {
        const int position = ListPosOrFirst(listId);
        return position < static_cast<int>(capacities.size()) ? capacities[position] : 0;
    };
    file.Number(pi::kMaxCapacity, capacityOf(kMaxCapacityList));
    file.Number(pi::kMinCapacity, capacityOf(kMinCapacityList));
}

void SetParamLogic::WriteRdtAndOthers(const std::string& target,
                                      const std::string& stationSection) {
    const ParamIniWrite file(target, m_WriteFailed);
    const bool rdt = m_Station == kRDT;
    unsigned mask = 0;
    for (int ce = 0; ce < kCesPerChannel; ++ce) {
        mask |= m_Controls.IsChecked(kCh0FirstCe + ce) ? 1u << ce : 0u;
        mask |= m_Controls.IsChecked(kCh1FirstCe + ce) ? 1u << (kCesPerChannel + ce) : 0u;
    }
    file.Always(pi::kCHCEMap,
                m_Controls.IsChecked(kCeMapEnable) ? platform::Format("%X", mask) : "0");
    file.Always(pi::kSetFirmwareName, platform::Trim(m_Controls.Text(kFwName)));
    file.Always(pi::kSecurityLevelOne, "0");

    const std::string firstPattern = platform::Format(pi::kRDTWrRdPatternFormat, 0);
    if (file.Absent(IniSetting{pi::kRDT, firstPattern.c_str()})) {
        for (int n = 0; n < kRdtPatternCount; ++n) {
            file.In(pi::kRDT, platform::Format(pi::kRDTWrRdPatternFormat, n).c_str(),
                    kRdtPatterns[n]);
        }
    }
    if (file.IfAbsent(pi::kSkipFLHSortCheckVL, "0")) {
        for (const IniSetting& key :
             {pi::kSkipFLHEarlyBadTestVL, pi::kSkipFLHEraseTestVL, pi::kSkipFLHProgramTestVL,
              pi::kSkipFLHReadTestVL, pi::kFLHMultiPlaneTestVL}) {
            file.Always(key, "0");
        }
    }
    file.IfAbsent(pi::kFLHReadRetryTestVL, "1");
    file.IfAbsent(pi::kTimeOutLimitVL, "0");
    file.IfAbsent(pi::kRDTReverseTest, "0");
    const int rdtMaxBad = SelectListByText(kRdtMaxBadList);
    file.Number(pi::kRDTPlaneMaxBadBlkRatioVL, rdtMaxBad >= 2 ? rdtMaxBad - 1 : 0);
    file.Flag(pi::kRDTEnAutoCapMaxBadPercent, rdtMaxBad == 1);
    file.IfAbsent(pi::kRDTSLCBLKRatioVL, "0");
    file.Flag(pi::kOnlyDoFlash, m_Controls.IsChecked(kSkipSdr) && rdt);
    if (rdt) {
        // The RDT station reads Do_RDT from its own section; an older [RDT] value stays.
        file.In(stationSection, pi::kDoRDTKey, "1");
    } else {
        file.Always(pi::kDoRDT, "0");
    }
    const auto cycle = [&](const IniSetting& enable, const IniSetting& loops, int box, int field) {
        const bool on = rdt && m_Controls.IsChecked(box);
        file.Flag(enable, on);
        file.Always(
            loops,
            on ? platform::Format("%d", platform::TextToInt(platform::Trim(m_Controls.Text(field))))
               : "");
    };
    cycle(pi::kEnableSetCycle, pi::kCycle, kTestingCycle, kTestingLoops);
    cycle(pi::kEnableSetCycleSLC, pi::kCycleSLC, kSlcTestingCycle, kSlcTestingLoops);
    if (rdt) {
        for (const auto& [list, key] : {std::pair{kEccList, pi::kECCThreshold},
                                        std::pair{kSlcEccList, pi::kSLCECCThreshold}}) {
            const int threshold = SelectListByText(list);
            if (threshold != 0) {
                file.Always(key, platform::Format("%x", threshold));
            }
        }
    }

    if (file.IfAbsent(pi::kBurnInEnable, "0")) {
        file.Always(pi::kBurnInLoop, "1");
        file.Always(pi::kBurnInSetPercent, "0");
        file.Always(pi::kBurnInPercent, "0");
        file.Always(pi::kBurnInSetCapacity, "1");
        file.Always(pi::kBurnInCapacity, "1");
    }
    if (IsMPStation(m_Station) && !m_ForceToErase) {
        file.In(stationSection, pi::kEraseTypeKey, "1");
    }
    file.Flag(pi::kSATASSCEnable, m_Controls.IsChecked(kEnableSsc));
}
