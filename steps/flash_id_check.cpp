// Which flash devices sit on the drive, and are they the configured ones: the first real flash
// ID (CheckFlashID), and the full check of identity, flash ID, system information, the IDs of
// all 64 CE positions and the scan table with its CE-map and lost-CE checks (CheckFlashIDAndCEMap).
// Neither writes the failure report: the caller letters the id and reports.
#include <cstring>

#include "file_formats/flash_id_text.h"
#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_utils.h"
#include "steps/flash_id_mask.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

constexpr int kCePositions = 64;
constexpr std::uint32_t kSectorBytes = 512;

// Two Toshiba devices answer with either of two device codes; the D-variant becomes the
// E-variant before any comparison. True when the ID was changed.
bool FlashIDNormalisation(std::uint8_t* id) {
    const bool toshibaEE = id[0] == 0x98 && (id[1] == 0xEE || id[1] == 0xDE) && id[2] == 0x95 &&
                           id[3] == 0x32 && id[4] == 0x7A && id[5] == 0x55 && id[6] == 0x0A;
    const bool toshibaE7 = id[0] == 0x98 && (id[1] == 0xE7 || id[1] == 0xD7) && id[2] == 0x94 &&
                           id[3] == 0x32 && id[4] == 0x76 && id[5] == 0x55 &&
                           (id[6] == 0x0A || id[6] == 0x0C || id[6] == 0x0D);
    std::uint8_t code = id[1];
    if (toshibaEE) {
        code = 0xEE;
    } else if (toshibaE7) {
        code = 0xE7;
    }
    const bool changed = code != id[1];
    id[1] = code;
    return changed;
}

// A position that answers without a real ID.
bool IsEmptyAnswer(const std::uint8_t* id) {
    return id[0] == 0 || (id[1] == 0 && id[2] == 0 && id[3] == 0) ||
           (id[0] == 0xFF && id[2] == 0xFF && id[3] == 0xFF) || (id[0] == id[1] && id[1] == id[2]);
}

// A scan-table entry without a flash: bytes 0-3 all equal (all 00, 20 or FF among them).
bool IsEmptyScanEntry(const std::uint8_t* entry) {
    return entry[0] == entry[1] && entry[1] == entry[2] && entry[2] == entry[3];
}

bool FlashIdsMatch(const std::string& expected, const std::string& found) {
    const MaskedIdParts parts = MaskedIDCompare(expected, found, GetFlashIdMask(), true);
    return parts.highEqual && parts.lowEqual;
}

std::string ExpectedFlashId() {
    return platform::ToLowerAscii(
        platform::Trim(ReadIniText(gParamIniPath.Get(), param_ini::kFlhID, 39)));
}

int SkipCheckFlash() {
    return ReadIniNumber(gParamIniPath.Get(), param_ini::kSkipCheckFlash);
}

}  // namespace

bool CSlotDevice::CheckFlashID(bool compare, bool acceptFirst) {
    const int skipCheck = SkipCheckFlash();
    const std::string expected = ExpectedFlashId();
    std::uint8_t answer[kSectorBytes] = {};
    bool accepted = false;
    for (int position = 0; position < kCePositions && !accepted; ++position) {
        if (!DoSetAPKey(1, 300)) {
            return false;
        }
        std::memset(answer, 0, sizeof answer);
        if (!m_Tester->GetFlashID(answer, static_cast<std::uint8_t>(position))) {
            return FailStep("I_x09", "Issue GetFlashID Command Failed.", false);
        }
        if (IsEmptyAnswer(answer)) {
            continue;
        }
        if (!compare) {
            accepted = true;
            break;
        }
        m_FlashIDRemapped = FlashIDNormalisation(answer) ? 1 : 0;
        accepted = acceptFirst || FlashIdsMatch(expected, FlashIdText(answer));
    }
    if (!accepted) {
        if (skipCheck != 1) {
            return FailStep("I_x09", "Don't get corrected FlashID.", false);
        }
    } else if (!compare) {
        m_FlashIDRemapped = FlashIDNormalisation(answer) ? 1 : 0;
    }
    for (int i = 0; i < 7; ++i) {
        m_FlashID[i] = answer[i];
    }
    m_FlashIdText = FlashIdText(answer);
    m_FlashMakerCode = answer[0];
    m_FlashDeviceCode = answer[1];
    WriteReport(m_FlashIdText, true);
    return true;
}

// Scanned CE positions against the accepted flash ID: how many match, where, and which differ.
struct CEScanMatch {
    std::uint32_t matched = 0;
    std::uint64_t foundMap = 0;
    bool allSame = true;
    bool differing[kCePositions] = {};
};

// The step runs its phases (private members, below) in order; the first that fails ends it.
bool CSlotDevice::CheckFlashIDAndCEMap(std::uint8_t readInfoBlock, std::uint8_t stopAfterIDs,
                                       std::uint8_t compareFlashID, std::uint8_t deviceCECount) {
    const std::string param = gParamIniPath.Get();
    const bool dynamicCE = ReadIniNumber(param, param_ini::kAutoCapacityDynamicCE) != 0;
    const std::string ceMapText = platform::Trim(ReadIniText(param, param_ini::kCHCEMap, 9));
    const std::uint16_t expectedMap = static_cast<std::uint16_t>(
        ceMapText.empty() ? 0 : platform::TextToUnsigned(ceMapText, 16) & 0xFFFF);

    if (!ReadFlashIdsOfAllCEs(compareFlashID != 0)) {
        return false;
    }
    if (stopAfterIDs != 0) {
        return true;
    }
    if (readInfoBlock != 0) {
        if (!DoSetAPKey(1, 300)) {
            return false;
        }
        platform::SleepMs(50);
        std::memset(m_InfoBlock, 0, kSectorBytes);
        if (!m_Tester->DirectReadInfoBlock(m_InfoBlock, 0)) {
            return FailStep("I_x45", "Issue DirectReadInfoBlock Command Failed!!!", false);
        }
        return true;
    }

    const std::uint32_t expectedCount = deviceCECount != 0
                                            ? m_CECount
                                            : static_cast<std::uint32_t>(platform::TextToInt(
                                                  ReadIniText(param, param_ini::kFlhNumber, 39)));
    if (!ScanAllFlashIds()) {
        return false;
    }
    CEScanMatch match;
    MatchScannedCEs(expectedMap, dynamicCE, match);
    return CheckCEScan(match, expectedMap, dynamicCE, expectedCount, deviceCECount);
}

// The drive's identity, its accepted flash ID and system information, then the ID of every CE
// position into m_TextTable.
bool CSlotDevice::ReadFlashIdsOfAllCEs(bool compareFlashID) {
    if (!DoSetAPKey(1, 300)) {
        m_ErrorMessage = "GetCardInfomation APKey failed !!!";
        return false;
    }
    if (!ReadDeviceSerialNumber(0, 0) || !CheckFlashID(compareFlashID, false) ||
        !CheckSystemInfo()) {
        return false;
    }
    for (int position = 0; position < kCePositions; ++position) {
        if (!DoSetAPKey(1, 300)) {
            return false;
        }
        std::memset(m_TesterPage, 0, kSectorBytes);
        if (!m_Tester->GetFlashID(m_TesterPage, static_cast<std::uint8_t>(position))) {
            return FailStep(
                "I_x09",
                platform::Format("Issue GetFlashID Command Failed on Flash_Num-%d", position),
                false);
        }
        FlashIDNormalisation(m_TesterPage);
        if (m_TesterPage[1] == m_TesterPage[2] && m_TesterPage[2] == m_TesterPage[3] &&
            m_TesterPage[3] == m_TesterPage[4]) {
            std::memset(m_TesterPage, 0, 8);
        }
        m_TextTable[position] = FlashIdText(m_TesterPage);
    }
    return true;
}

// The controller's scan of every CE position into m_FlashIdTable.
bool CSlotDevice::ScanAllFlashIds() {
    if (!DoSetAPKey(1, 300)) {
        return false;
    }
    std::memset(m_TesterPage, 0, kSectorBytes);
    if (!m_Tester->ScanAllFlashID(m_TesterPage)) {
        return FailStep("I_x07", "Issue Scan all Flash ID command Failed!!!", false);
    }
    if (m_FlashIDRemapped == 1) {
        for (int e = 0; e < kCePositions; ++e) {
            std::uint8_t& code = m_TesterPage[8 * e + 1];
            if (code == 0xEE || code == 0xDE) {
                code = 0xEE;
            } else if (code == 0xE7 || code == 0xD7) {
                code = 0xE7;
            }
        }
    }
    std::memcpy(m_FlashIdTable, m_TesterPage, sizeof m_FlashIdTable);
    return true;
}

// Compares each scanned position inside the configured CE map with the accepted flash ID (under
// the main page's mask in dynamic CE mode).
void CSlotDevice::MatchScannedCEs(std::uint16_t expectedMap, bool dynamicCE, CEScanMatch& match) {
    const std::string mask = GetFlashIdMask();
    WriteReport("Scan all ID : ", true);
    for (int e = 0; e < kCePositions; ++e) {
        const std::uint8_t* entry = m_FlashIdTable + 8 * e;
        if (e < 16) {
            WriteReport(platform::Format("CE_%02d: %02X %02X %02X %02X %02X %02X %02X %02X", e,
                                         entry[0], entry[1], entry[2], entry[3], entry[4], entry[5],
                                         entry[6], entry[7]),
                        true);
        }
        if (IsEmptyScanEntry(entry)) {
            continue;
        }
        // The map has 16 bits: positions 16-63 lie outside any map that is set.
        const bool outsideMap = expectedMap != 0 && (e >= 16 || ((expectedMap >> e) & 1) == 0);
        bool same = true;
        for (int i = 0; i < 7; ++i) {
            same = same && entry[i] == m_FlashID[i];
        }
        if (outsideMap) {
            continue;
        }
        if (!same && dynamicCE && !mask.empty()) {
            const MaskedIdParts parts =
                MaskedIDCompare(m_FlashIdText, FlashIdText(entry), mask, true);
            same = parts.highEqual && parts.lowEqual;
        }
        if (same) {
            ++match.matched;
            match.foundMap |= 1ull << e;
        } else {
            match.differing[e] = true;
            match.allSame = false;
        }
    }
}

// The CE maps, the differing IDs and the CE count; a failure saves the scan as ScanAllID-<slot>.
bool CSlotDevice::CheckCEScan(const CEScanMatch& match, std::uint16_t expectedMap, bool dynamicCE,
                              std::uint32_t expectedCount, std::uint8_t deviceCECount) {
    if (expectedMap != 0 && expectedMap != match.foundMap) {
        return FailStep("F_x02",
                        platform::Format("Got Different Flash ID CE Map (%X != %x)", expectedMap,
                                         static_cast<unsigned>(match.foundMap)),
                        false);
    }
    const std::uint64_t fileMap = GetFlashCEMap();
    if (fileMap != 0 && fileMap != match.foundMap) {
        return FailStep(
            "F_x02",
            platform::Format("Got Different Flash ID CE Map from CE Map file(%llX != %llx)",
                             static_cast<unsigned long long>(fileMap),
                             static_cast<unsigned long long>(match.foundMap)),
            false);
    }
    bool allSame = match.allSame;
    if (!allSame) {
        WriteReport("   Check Following Flash- Have got Different Flash ID !!!", true);
        for (int p = 0; p < kCePositions; ++p) {
            if (match.differing[p]) {
                WriteReport(platform::Format("      CENo: %d - %s", p,
                                             FlashIdText(m_FlashIdTable + 8 * p).c_str()),
                            true);
            }
        }
        m_ErrorCode = "F_x02";
        m_ErrorMessage = "Got Different Flash ID on SSD sample !!!- (ScanAllID.txt file)";
    }
    if (!dynamicCE && match.matched != expectedCount) {
        m_ErrorCode = "F_x02";
        m_ErrorMessage = deviceCECount != 0
                             ? platform::Format(
                                   "Found CE lost on SSD sample(System:%d,Scan:%d) !!!- (Check "
                                   "ScanAllID.txt file)",
                                   static_cast<int>(m_CECount), static_cast<int>(match.matched))
                             : platform::Format(
                                   "Found CE lost on SSD sample(System:%d,Scan:%d,INI:%d) !!!- "
                                   "(Check ScanAllID.txt file)",
                                   static_cast<int>(m_CECount), static_cast<int>(match.matched),
                                   static_cast<int>(expectedCount));
        allSame = false;
    }
    if (!allSame) {
        // The dump is for the engineers: written or not, the check's outcome stays as it is.
        platform::WriteWholeFile(
            platform::Format(".\\ScanAllID-%d.txt", m_SlotNo),
            std::string_view(reinterpret_cast<const char*>(m_FlashIdTable), sizeof m_FlashIdTable));
        if (deviceCECount == 0) {
            PrintScanAllFlashIDTable();
        }
        if (SkipCheckFlash() != 1) {
            return false;
        }
    }
    return true;
}
