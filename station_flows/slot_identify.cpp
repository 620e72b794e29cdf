/*
 * Turns a drive number into the text of a slot tile. IdentifySlotThread looks up the device path,
 * reads the size, running code and IDENTIFY block, and passes them through SizeText,
 * ReadIdentifyStrings and ComposeIdentifyText. Whichever way it ends, the record holds a text and
 * textReady is set: Finish leaves the composed lines, FinishFailed leaves "Error" with a code and
 * message. The drive map gRootDevice is shared and read under its lock; the device context lives
 * for one call.
 */
#include "station_flows/slot_identify.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/settings_paths.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "tester_link/device_queries.h"
#include "tester_link/link_globals.h"

namespace {

constexpr std::uint32_t kBR6120Controller = 11;
constexpr std::int32_t kAnyRunningCode = 4;
constexpr std::uint64_t kMegabyte = 1024 * 1024;
constexpr char kBootCodeName[] = "SBRM03.0";

// Words first..last of an IDENTIFY block in ATA string order (second byte of each word first),
// with '*' before every `lineChars`-th character after the first line.
std::string AtaString(const std::uint8_t* identify, int first, int last,
                      std::size_t lineChars = 0) {
    std::string text;
    for (int word = first; word <= last; ++word) {
        for (const int byte : {2 * word + 1, 2 * word}) {
            // The separators count in text.size() too, hence lineChars + 1: with 10, a '*' goes in
            // at sizes 10, 21 and 32. Twenty characters become 21, with no '*' after the last
            // line.
            if (lineChars != 0 && !text.empty() && text.size() % (lineChars + 1) == lineChars) {
                text += '*';
            }
            text += static_cast<char>(identify[byte]);
        }
    }
    return text;
}

// Picks its format from the device's running-code flags, so the caller runs CheckRunningCode
// first. A drive of 120034123776 bytes arrives as 114473 MB, which divides down to 111 GB; with a
// nominal capacity of 120 a full identify gives "114473 MB*111(120) GB" below 24 slots and
// "111(120) GB" from 24 on. Exactly 1024 MB still prints in MB.
std::string SizeText(CSlotDevice& device, std::uint64_t sizeMb, bool fullIdentify, int slotNumber,
                     bool& failed) {
    const auto mb = static_cast<int>(sizeMb);
    const auto gb = static_cast<int>(sizeMb / 1024);
    if (device.m_OnBootCode) {
        return platform::Format("%d MB", mb);
    }
    if (device.m_OnFlashCode && !device.m_OnSelfBurnInCode && fullIdentify) {
        if (!device.CheckSystemInfo()) {
            failed = true;
            // This empty text is not shown: `failed` makes the caller write "Error" with the
            // device's code.
            return {};
        }
        const auto cap = static_cast<int>(device.GetNominalCapacity());
        if (sizeMb > 1024) {
            return slotNumber < 24 ? platform::Format("%d MB*%d(%d) GB", mb, gb, cap)
                                   : platform::Format("%d(%d) GB", gb, cap);
        }
        return platform::Format("%d(%d) MB", mb, cap);
    }
    return sizeMb > 1024 ? platform::Format("%d GB", gb) : platform::Format("%d MB", mb);
}

// The device path of a drive number's map entry, read under the map's lock; empty when the
// entry lies beyond the entries the last refill listed (a stale or foreign drive number).
std::string MappedDevicePath(std::uint32_t driveNumber) {
    std::lock_guard<std::mutex> lock(gRootDeviceLock);
    // Drive number 1 is map entry 0. For 0 the unsigned subtraction wraps to 4294967295, so the
    // test below names 0 explicitly.
    const std::uint32_t index = driveNumber - 1u;
    if (driveNumber == 0 || index >= gRootDevice.MapCount || index >= std::size(gRootDevice.Map)) {
        return std::string();
    }
    const char* path = gRootDevice.Map[index].DevicePath;
    // strnlen stops at the end of the array, so a path without a NUL is still read within bounds.
    // The copy stays valid after the lock is released, when a refill may change the entry.
    return std::string(path, strnlen(path, sizeof gRootDevice.Map[index].DevicePath));
}

// Cuts the text to the 259 characters the record can hold and empties the error fields, so a
// success shows nothing of an earlier failure.
void Finish(SlotIdentifyRecord& record, const std::string& text) {
    std::snprintf(record.text, sizeof record.text, "%s", text.c_str());
    record.errorCode[0] = '\0';
    record.errorMessage[0] = '\0';
    record.textReady = 1;
}

void FinishFailed(SlotIdentifyRecord& record, const std::string& code, const std::string& message) {
    Finish(record, "Error");
    // Filled in after Finish, which empties both fields; in the other order the code and message
    // would be lost.
    std::snprintf(record.errorCode, sizeof record.errorCode, "%s", code.c_str());
    std::snprintf(record.errorMessage, sizeof record.errorMessage, "%s", message.c_str());
}

}  // namespace

IdentifyStrings ReadIdentifyStrings(const std::uint8_t* identify, int slotNumber) {
    IdentifyStrings strings;
    strings.rdtFirmware = AtaString(identify, 23, 24) == "RDTS";
    // An 8-slot station takes the 40 characters of words 27 to 46, other stations the first 20.
    strings.model =
        slotNumber == 8 ? AtaString(identify, 27, 46, 10) : AtaString(identify, 27, 36, 10);
    strings.serial = AtaString(identify, 10, 19, 10);
    if (slotNumber == 8) {
        strings.firmwareLine = AtaString(identify, 23, 26);
    }
    // Compared before trimming, at the full 8 characters of words 23 to 26. Boot code and RDTS
    // firmware show no revision.
    if (strings.firmwareLine == kBootCodeName || strings.rdtFirmware) {
        strings.firmwareLine.clear();
    }
    // A text ends at its first NUL, as the C strings of the tile do.
    for (std::string* text : {&strings.model, &strings.serial, &strings.firmwareLine}) {
        *text = platform::Trim(std::string(text->c_str()));
    }
    return strings;
}

std::string ComposeIdentifyText(const std::string& sizeText, const IdentifyStrings& strings) {
    const std::string& model = strings.model;
    if (model.empty()) {
        // Without a model the serial number and firmware line are dropped as well.
        return sizeText;
    }
    // Trimming removes a blank second line but not the separator before it: "ABCDEFGHIJ" padded to
    // 20 characters ends up as "ABCDEFGHIJ*". Another '*' would put an empty line before the
    // serial number.
    const std::string modelSerial =
        model.back() == '*' ? model + strings.serial : model + "*" + strings.serial;
    const std::string text = modelSerial + "*" + strings.firmwareLine;
    return strings.rdtFirmware ? text : sizeText + "*" + text;
}

std::uint32_t IdentifySlotThread(SlotIdentifyRecord& record, LinkMode linkMode) {
    const std::string devicePath = MappedDevicePath(record.driveNumber);
    if (devicePath.empty()) {
        FinishFailed(record, "", "Scan: no device is listed for this slot's drive any more.");
        return 0;
    }
    CSlotDevice device(record.driveNumber, linkMode, kBR6120Controller, "", 0, 0);
    const int slotNumber = ReadIniNumber(kMPToolSettingPath, mptool_setting::kSlotNumber);

    DiskGeometryEx geometry{};
    GetDriveGeometryEx(devicePath, &geometry);
    // A size of zero or less becomes 0 MB; casting a negative one to unsigned would give an
    // enormous drive.
    const std::uint64_t sizeMb =
        geometry.DiskSize > 0 ? static_cast<std::uint64_t>(geometry.DiskSize) / kMegabyte : 0;

    bool failed = !device.CheckRunningCode(kAnyRunningCode, 0, 0, "", nullptr);
    const std::string sizeText =
        failed ? std::string{}
               : SizeText(device, sizeMb, record.fullIdentify != 0, slotNumber, failed);
    std::uint8_t identify[512] = {};
    // Skipped once a step has failed, so the code and message copied below still belong to the
    // first failure.
    failed = failed || !device.ReadIdentifyData(identify, device.IsU2AMode());
    if (failed) {
        FinishFailed(
            record, device.m_ErrorCode,
            "Scan: " + (device.m_ErrorMessage.empty() ? std::string("the drive did not answer.")
                                                      : device.m_ErrorMessage));
        return 0;
    }
    Finish(record, ComposeIdentifyText(sizeText, ReadIdentifyStrings(identify, slotNumber)));
    return 1;
}
