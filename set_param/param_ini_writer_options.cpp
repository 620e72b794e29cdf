// The writer's options, RDT, burn-in and other keys, several of them in the station's own section
// at the stations that read them there.
#include "file_formats/param_ini_keys.h"
#include "platform/text.h"
#include "set_param/param_ini_writer.h"
#include "set_param/set_param_logic.h"

#include <utility>

namespace pi = param_ini;

namespace {

// Written in this order as patterns 0 to 5; kRdtPatternCount has to follow the length of this
// array.
constexpr const char* kRdtPatterns[] = {"FFFFFFFF", "55AA55AA", "33cc33cc",
                                        "66996699", "FEDCBA98", "12345678"};
constexpr int kRdtPatternCount = 6;

// These three stations keep the RDT table check and the erase type in their own section.
bool IsMPStation(int station) {
    return station == SetParamLogic::kMP || station == SetParamLogic::kReMP ||
           station == SetParamLogic::kEraseMP;
}

const char* Bit(bool on) {
    return on ? "1" : "0";
}

}  // namespace

// Writes keys in two ways: page values overwrite what the seed held, while defaults go in through
// IfAbsent and leave a seeded value alone. For some keys the station also decides the section, and
// several flags are forced to 0 at stations where they do not apply.
void ParamIniWriter::WriteOptions(const std::string& work, const std::string& stationSection) {
    using Logic = SetParamLogic;
    const ParamIniWrite file = Into(work);
    const ParamIniContent& c = m_Content;
    const int station = c.station;
    // The RDT result and QC stations have this key in the common options section, the others in
    // their own.
    const bool inOptions = station == Logic::kRDTResult || station == Logic::kQC;
    file.In(inOptions ? pi::kOptions : stationSection, pi::kForceToEraseKey, Bit(c.forceToErase));
    WriteShown(file, pi::kDEVSLPEnable, c.devslpControl);
    WriteShown(file, pi::kPutThermalSensor, c.putThermalSensor);
    // A size of 0 stands for no known DDR size and is written as 32.
    file.Number(pi::kDDRSize, c.ddrSizeMB == 0 ? 32 : c.ddrSizeMB);
    WriteShown(file, pi::kOnlyDoISP, c.onlyUpgradeIc);
    // Kept in a named string because skipScanBad is built from its c_str(), which must stay valid
    // until the key is written.
    const std::string rdtOrOptions = station == Logic::kRDT ? stationSection : pi::kOptions;
    const IniSetting skipScanBad{rdtOrOptions.c_str(), pi::kSkipScanBadKey};
    file.IfAbsent(skipScanBad, "0");
    file.Flag(pi::kAutoIncreseSerialNum, !c.useSameSerialNum);
    file.Number(pi::kSetSSDSize, c.setSsdSizeGB);
    // Away from QC this writes 0 even when the box is ticked, which also clears a 1 taken over
    // from the seed.
    file.Flag(pi::kDoBurnInTest, c.checkBurnInMark && station == Logic::kQC);
    file.In(rdtOrOptions, pi::kDoBurnInPreTestKey, Bit(c.burnInPreTest && station == Logic::kRDT));
    // The section follows the station, and at QC the value is 0 whatever the page says.
    file.In(IsMPStation(station) ? stationSection : pi::kOptions, pi::kCheckRDTTableKey,
            Bit(c.checkSelfBurnInTable && station != Logic::kQC));
    file.Flag(pi::kUsePartialSize, c.usePartialSize);
    file.IfAbsent(pi::kSkipBuildFAT, "1");
    file.Always(pi::kUsePolling, "0");
    // For other devices these four keys are not touched, so values from the seed remain.
    if (c.liteDevice) {
        file.Always(pi::kFlashODT, "0");
        file.Always(pi::kPadODTEnable, "1");
        file.Always(pi::kPadODT, "3");
        file.Always(pi::kEndREBDuty, "16");
    }
    file.Flag(pi::kDisableSmartC4, c.disableSmartC4);
    file.Flag(pi::kDisableSmartC7, c.disableSmartC7);
    file.Flag(pi::kDisableSmartC2, c.disableSmartC2);
    file.Flag(pi::kAfterMpDoResetSMART, c.resetSmart && IsMPStation(station));
    file.Number(pi::kScanMaxBadPercent, c.maxBadItem);
    // Stored as hexadecimal without a prefix: 70 becomes "46". "ff" marks the fixed temperature as
    // off.
    file.Always(pi::kFixedTemperature,
                c.fixedTemperature ? platform::Format("%x", c.temperature) : "ff");
    file.IfAbsent(pi::kMPEraseCheckStatus, "0");
    // The two lists belong to the enable key and are emptied only when that key had no value, so
    // an existing setup is kept whole.
    if (file.IfAbsent(pi::kAutoCapacityEnable, "0")) {
        file.Always(pi::kAutoCapacitySizeArray, "");
        file.Always(pi::kAutoCapacityMaxBadPercent, "");
    }
    file.Number(pi::kEnableToggle2, c.flashInterface);
    file.In(station == Logic::kReMP ? stationSection : pi::kOptions, pi::kCheckBBTKey,
            Bit(c.keepRdtResult));
    file.Number(pi::kMaxCapacity, c.maxCapacityGB);
    file.Number(pi::kMinCapacity, c.minCapacityGB);
}

// Writes the keys of the RDT and burn-in tests. Groups of defaults hang on one leading key: if it
// has a value, the whole group is left as it stands.
void ParamIniWriter::WriteRdtAndOthers(const std::string& work, const std::string& stationSection) {
    const ParamIniWrite file = Into(work);
    const ParamIniContent& c = m_Content;
    const bool rdt = c.station == SetParamLogic::kRDT;
    file.Always(pi::kCHCEMap, c.ceMapEnabled ? platform::Format("%X", c.ceMap) : "0");
    file.Always(pi::kSetFirmwareName, c.fwName);
    file.Always(pi::kSecurityLevelOne, "0");

    const std::string firstPattern = platform::Format(pi::kRDTWrRdPatternFormat, 0);
    // Only pattern 0 is tested. When it is empty all six are written, replacing any later ones the
    // file holds.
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
    // One list position feeds two keys: item 0 gives ratio 0 with the automatic limit off, item 1
    // gives ratio 0 with it on, and item 5 gives ratio 4 with it off.
    file.Number(pi::kRDTPlaneMaxBadBlkRatioVL, c.rdtMaxBadItem >= 2 ? c.rdtMaxBadItem - 1 : 0);
    file.Flag(pi::kRDTEnAutoCapMaxBadPercent, c.rdtMaxBadItem == 1);
    file.IfAbsent(pi::kRDTSLCBLKRatioVL, "0");
    file.Flag(pi::kOnlyDoFlash, c.skipSdr && rdt);
    if (rdt) {
        // The RDT station reads Do_RDT from its own section; an older [RDT] value stays.
        file.In(stationSection, pi::kDoRDTKey, "1");
    } else {
        file.Always(pi::kDoRDT, "0");
    }
    // A cycle counts only when it is ticked at the RDT station; otherwise the flag is 0 and the
    // loop count is emptied, so no old count lingers.
    const auto cycle = [&](const IniSetting& enable, const IniSetting& loops, bool checked,
                           int count) {
        const bool on = rdt && checked;
        file.Flag(enable, on);
        file.Always(loops, on ? platform::Format("%d", count) : "");
    };
    cycle(pi::kEnableSetCycle, pi::kCycle, c.testingCycle, c.testingLoops);
    cycle(pi::kEnableSetCycleSLC, pi::kCycleSLC, c.slcTestingCycle, c.slcTestingLoops);
    if (rdt) {
        for (const auto& [threshold, key] : {std::pair{c.eccThreshold, pi::kECCThreshold},
                                             std::pair{c.slcEccThreshold, pi::kSLCECCThreshold}}) {
            // A threshold of 0 means none was given and leaves the file's value; others go in as
            // hexadecimal, 40 as "28".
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
    // With a forced erase, or at another station, the erase type is not written and keeps any
    // value it has.
    if (IsMPStation(c.station) && !c.forceToErase) {
        file.In(stationSection, pi::kEraseTypeKey, "1");
    }
    file.Flag(pi::kSATASSCEnable, c.enableSsc);
}
