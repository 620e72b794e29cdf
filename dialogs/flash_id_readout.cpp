/*
 * Reads a drive's identity, the ID of its first flash and the IDs of its CEs, in that order,
 * through one slot device. Each stage fills its part of the readout, and the first failure sets
 * errorText and returns with the later parts unset. ReadCETable comes last because it compares
 * every CE with the first flash's ID.
 */
#include "dialogs/flash_id_readout.h"

#include <algorithm>

#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_utils.h"
#include "steps/ata_text.h"
#include "tester_link/link_globals.h"

namespace {

constexpr std::uint32_t kControllerBR6120 = 11;
constexpr int kIdentifyBytes = 512;
constexpr int kCEsPerChannel = 8;
constexpr char kNoFlash[] = "00 00 00 00 00 00 00";
constexpr char kNotRomMode[] = "Not ROM Mode";

// An identify string as "%c%c" per word prints it: a zero byte adds nothing.
std::string IdentifyText(const std::uint8_t* identify, int firstWord, int words) {
    std::string text = AtaText(identify, firstWord, words);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return platform::Trim(text);
}

// Offsets and lengths are in 16-bit words, as ATA identify data lays them out: 10 words hold a
// serial number of up to 20 characters. An empty serial number decides the whole result, before
// the other strings are read.
std::array<std::string, 3> ReadIdentity(const std::uint8_t* identify) {
    const std::string serialNumber = IdentifyText(identify, 10, 10);
    if (serialNumber.empty()) {
        return {kNotRomMode, kNotRomMode, kNotRomMode};
    }
    std::string firmwareName = IdentifyText(identify, 23, 4);
    if (firmwareName.rfind("SBFS", 0) == 0) {
        firmwareName = " - -";
    }
    return {IdentifyText(identify, 27, 20), firmwareName, serialNumber};
}

// The CE IDs of the scan table and, per channel, the CEs whose flash is neither absent nor the
// first flash's.
void ReadCETable(const std::uint8_t* table, FlashIdReadout& readout) {
    std::array<std::string, kFlashIdReadoutCEs> ids;
    std::string mismatch[2];
    for (int ce = 0; ce < kFlashIdReadoutCEs; ++ce) {
        // Entries are 8 bytes apart but 7 are printed: CE 3 uses bytes 24 to 30. All 16 entries
        // take 128 bytes of the table.
        ids[ce] = platform::BytesToSpacedHex(table + 8 * ce, 7);
        if (ids[ce] == kNoFlash || ids[ce] == *readout.flashId) {
            continue;
        }
        const std::string package = GetFlashPackageOfCE(ce, false);
        // CE 9 goes to channel 1, as 9 / 8 is 1, but keeps its number 9 in the text.
        mismatch[ce / kCEsPerChannel] += package.empty()
                                             ? platform::Format("%d, ", ce)
                                             : platform::Format("%d(%s), ", ce, package.c_str());
    }
    readout.ceIds = ids;
    for (int channel = 0; channel < 2; ++channel) {
        if (!mismatch[channel].empty()) {
            readout.errorText += platform::Format("CH%d: %s", channel, mismatch[channel].c_str());
        }
    }
}

}  // namespace

FlashIdReadout ReadFlashIdReadout(std::uint32_t driveNumber, const std::string& firmwareCodeName) {
    FlashIdReadout readout;
    CSlotDevice device(driveNumber, StationLinkMode(), kControllerBR6120, firmwareCodeName, 0, 0);
    device.m_KeepRunningCode = 0;
    // In U2A mode the IO state check is skipped altogether.
    if (!device.IsU2AMode() && !device.CheckIOState(1)) {
        readout.errorText = "Tester Failed!!!";
        return readout;
    }
    std::uint8_t identify[kIdentifyBytes] = {};
    if (!device.IdentifyRunningCode(4, 0, 0, "", identify)) {
        readout.errorText = device.m_ErrorMessage;
        return readout;
    }
    readout.identity = ReadIdentity(identify);
    if (!device.CheckFlashID(false, false)) {
        readout.errorText = "Device Get Info Failed!!!";
        return readout;
    }
    // Upper case matters beyond display, since ReadCETable compares this text with the CE IDs
    // character by character.
    readout.flashId = platform::ToUpperAscii(device.m_FlashIdText);
    std::uint8_t table[kIdentifyBytes] = {};
    if (!device.DoScanAllFlashID(table)) {
        readout.errorText = "Device Get Info Failed!!!";
        return readout;
    }
    ReadCETable(table, readout);
    return readout;
}
