// The MP flow's roads by code state (boot code, flash code) and the rules they share: the
// timing-window scan, the erase type, the CE-map set-up and the unique IDs.
#include <algorithm>
#include <iterator>

#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "station_flows/mp_flow.h"

namespace {

std::uint16_t RecordCEMap(const std::uint8_t* record) {
    return static_cast<std::uint16_t>(record[19] | record[20] << 8);
}

}  // namespace

// Loads the PRAM code, takes the CE map from the RDT record, and runs the window scan and the
// e-fuse check unless the settings rule them out. The erase is left to EraseAfterRamProgramming,
// which RunRound calls because m_RamProgrammed is set here.
bool CMPFlow::BootCodeBranch() {
    if (!d.DoISPProgramPRAM(m_BurnInPreTest)) {
        return Fail();
    }
    if (!d.DoReadRDTInfo(m_RdtRecord, nullptr)) {
        // An unreadable record is no failure here: zeros replace whatever the buffer held, so no
        // later step works from a partial record.
        std::fill(std::begin(m_RdtRecord), std::end(m_RdtRecord), 0);
        d.m_CEMap = 0;
    } else {
        d.m_CEMap = m_RunInfoCEMap = RecordCEMap(m_RdtRecord);
        if (m_RunInfoCEMap != 0) {
            m_RunInfoValid = true;
            d.WriteReport(platform::Format("Run Info CHCE Map : %X", m_RunInfoCEMap), true);
        }
    }
    if (WindowScanRuns()) {
        if (m_UICEMap != 0) {
            // A map from the drive's own record goes before the configured one. It is put in
            // d.m_CEMap first, and the call then passes 0 and true.
            if (m_RunInfoCEMap != 0 && m_RunInfoValid) {
                d.m_CEMap = m_RunInfoCEMap;
                d.DoSetCEMap(0, true);
            } else {
                d.DoSetCEMap(m_UICEMap, m_RunInfoValid);
            }
        }
        if (!WindowScan(false)) {
            return false;
        }
    }
    if (ParamNumber(param_ini::kSkipCheckEFuse) == 0 && !d.CheckEFuseInfo(0, false, false, false)) {
        return Fail();
    }
    m_RamProgrammed = true;
    m_NoFullErase = false;
    return true;
}

bool CMPFlow::WindowScanRuns() const {
    if (ParamNumber(param_ini::kSkipScanWindowTest) != 0) {
        return false;
    }
    const std::string& code = d.m_BurnerCodeVersion;
    // Only characters 0 and 2 count, so "0.7.3" becomes "0.7". With one digit on each side of the
    // dot, text order equals number order. An empty version gives "0.0", and then only
    // DoScanWindowTest can start the scan.
    const std::string version =
        platform::Format("%c.%c", code.size() > 0 ? code[0] : '0', code.size() > 2 ? code[2] : '0');
    return version.compare("0.6") >= 0 || ParamNumber(param_ini::kDoScanWindowTest) != 0;
}

// The scan, then the drive back to boot code and its RAM programmed again. `resetThenForceBoot`:
// the flash-code road also forces boot code after the tester reset.
bool CMPFlow::WindowScan(bool resetThenForceBoot) {
    if (!d.Scan_Flash_SDLL()) {
        return Fail();
    }
    if (!d.IsU2AMode()) {
        if (!ResetTesterAndCard()) {
            return Fail();
        }
        if (resetThenForceBoot && !d.ForceToBootCode()) {
            return Fail();
        }
    } else if (!d.ForceToBootCode()) {
        return Fail();
    }
    if (!d.CheckRunningCode(0, 0, 1, "", nullptr) || !d.DoISPProgramPRAM(m_BurnInPreTest)) {
        return Fail();
    }
    return true;
}

// Later rules overwrite earlier ones: the form's own rule, then ForceToErase, then a given
// EraseType. In the second form with m_CheckRDTTable on, ForceToErase set and EraseType "5", the
// value goes 1, 9, 5, and m_NoFullErase is left alone because the final type is not 9. When no
// rule applies, the type set earlier stays, at first 0x11 from ReadSwitches.
void CMPFlow::ChooseEraseType(bool secondForm) {
    if (!secondForm && d.m_IsTLCFlash) {
        m_EraseType = 5;
    }
    if (secondForm && (m_CheckRDTTable || m_BurnInPreTest)) {
        m_EraseType = 1;
    }
    if (StationNumber(param_ini::kForceToEraseKey) != 0) {
        m_EraseType = 9;
    }
    const std::string type = StationText(param_ini::kEraseTypeKey, platform::RoomFor(5));
    if (!type.empty() && type != "0") {
        m_EraseType = static_cast<std::uint8_t>(platform::TextToUnsigned(type, 16));
        d.WriteReport(platform::Format("Set Erase Type : %02x", m_EraseType));
    }
    if (secondForm && m_EraseType == 9) {
        m_NoFullErase = false;
    }
}

// Does nothing when no map is configured and AutoCapacityDynamicCE is 0. A failed set is only
// reported, and the flow goes on.
void CMPFlow::SetUpCEMap() {
    if (m_UICEMap == 0 && ParamNumber(param_ini::kAutoCapacityDynamicCE) == 0) {
        return;
    }
    bool set = false;
    if (m_RunInfoCEMap != 0 && m_RunInfoValid) {
        d.m_CEMap = m_RunInfoCEMap;
        set = d.DoSetCEMap(0, true);
    } else {
        set = d.DoSetCEMap(m_UICEMap, m_RunInfoValid);
    }
    if (!set) {
        d.WriteReport("Set CE bitmap fail.");
    }
}

void CMPFlow::ReadUniqueIds() {
    if ((d.m_IFToggleA || d.m_IFToggleB) && !d.ReadFlashUniqueIDs()) {
        d.WriteReport("Read UID fail", true);
    }
}

// d.m_CEMap only decides whether there is a map; the value comes from m_RdtRecord, so the record
// must be filled before this call.
void CMPFlow::TakeRunInfoCEMap() {
    m_RunInfoValid = false;
    if (d.m_CEMap != 0) {
        d.m_CEMap = m_RunInfoCEMap = RecordCEMap(m_RdtRecord);
        m_RunInfoValid = true;
        d.WriteReport(platform::Format("Run Info CHCE Map : %X", m_RunInfoCEMap), true);
    }
}

bool CMPFlow::Erase(std::int32_t span) {
    ReadUniqueIds();
    return d.DoEraseAllBlock(m_EraseType, true, Bar(), span, m_Poll) || Fail();
}

bool CMPFlow::EraseAfterRamProgramming() {
    if (ParamNumber(param_ini::kSkipSDRWriteReadTest) == 0 &&
        !d.SDRWriteReadTest(Bar(), 10, false)) {
        return Fail();
    }
    ChooseEraseType(false);
    SetUpCEMap();
    return Erase(2);
}

bool CMPFlow::ReadRDTTable() {
    const bool saveCsv = ParamNumber(param_ini::kSaveRDTLog) == 1;
    const bool onlyDram = ParamNumber(param_ini::kOnlyDoDRAM) == 1;
    const bool judged =
        d.ReadRDTLog(saveCsv, 0, Bar(), 5, onlyDram, false, m_RdtRecord, &m_BlockInfo, true);
    // Written before the verdict is looked at, so a drive that fails also has its block info
    // passed on.
    m_Job.WriteBlockInfoToFile(m_BlockInfo);
    if (!judged) {
        return Fail();
    }
    m_BurnInLogJudged = true;
    TakeRunInfoCEMap();
    return true;
}

bool CMPFlow::FlashCodeBranch() {
    // The info page and the RDT table are read before ForceToBootCode, while the drive still runs
    // the code it came with.
    if (!d.m_OnSelfBurnInCode && !d.ReadInfoPage()) {
        return Fail();
    }
    if (m_CheckRDTTable) {
        if (!ReadRDTTable()) {
            return false;
        }
    } else if (ParamNumber(param_ini::kSkipCheckSelfBurnInLog) == 1) {
        m_BurnInLogJudged = true;
    }
    if (!d.ForceToBootCode() || !d.CheckRunningCode(0, 0, 1, "", nullptr) ||
        !d.DoISPProgramPRAM(m_BurnInPreTest)) {
        return Fail();
    }
    if (m_CheckRDTTable || m_RDTFirmwareAtEntry) {
        d.DoReadRDTInfo(m_RdtRecord, nullptr);  // a record that cannot be read stays as it was
        TakeRunInfoCEMap();
    }
    SetUpCEMap();
    if (WindowScanRuns() && !WindowScan(true)) {
        return false;
    }
    if (ParamNumber(param_ini::kSkipCheckEFuse) == 0 && !d.CheckEFuseInfo(0, false, false, false)) {
        return Fail();
    }
    if (!d.SDRWriteReadTest(Bar(), 10, false)) {
        return Fail();
    }
    ChooseEraseType(true);
    // Sent again because WindowScan may have taken the drive back to boot code and reloaded its
    // PRAM since the first call.
    SetUpCEMap();
    return Erase(10);
}
