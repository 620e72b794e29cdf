// Detect ID, the engineering read-out of the first mapped drive: running code, protect mode,
// firmware version and date, the info block's flash interface and clock, the flash ID with its
// list entry and the IDs of the first 16 CEs. Bridge mode only; it changes no page field but the
// flash ID.
#include <array>
#include <memory>

#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "set_param/flash_list.h"
#include "set_param/param_ini_values.h"
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"
#include "slot_engine/slot_device.h"
#include "tester_link/link_globals.h"

using namespace set_param_ids;

namespace {

// At 16 bytes each, 30 entries take 480 bytes of the 512-byte entry page.
constexpr int kSmartEntries = 30;
constexpr std::uint16_t kProtectModeCode = 0x0702;
constexpr int kReportedCEs = 16;
constexpr std::size_t kVersionAt = 0x158;
constexpr std::size_t kDateAt = 0x160;

// The protect mode byte of the SMART data, found through the SMART entry page.
void ShowProtectMode(CSlotDevice& device) {
    std::array<std::uint8_t, 512> data{};
    std::array<std::uint8_t, 512> entries{};
    if (!device.DoSmartReadData(data.data())) {
        platform::ShowMessageBox("Get SMART ID fail!!");
    }
    if (!device.ReadSmartEntry(entries.data())) {
        platform::ShowMessageBox("Get SMART ID fail!!");
    }
    // Entry k of the entry page describes attribute k of the SMART data, so the one index serves
    // both buffers.
    for (int k = 0; k < kSmartEntries; ++k) {
        const std::uint8_t* entry = &entries[16 * k];
        if (entry[0] == 0) {
            continue;
        }
        // The code is stored low byte first: 0x02 at offset 8 and 0x07 at offset 9 make 0x0702.
        if ((entry[8] | entry[9] << 8) == kProtectModeCode) {
            // SMART attributes are 12 bytes each and start at byte 2, with the raw value 5 bytes
            // in. For k = 2 this reads byte 7 + 24 = 31.
            platform::ShowMessageBox(platform::Format("%s = %d", "Protect Mode", data[7 + 12 * k]));
            return;
        }
    }
}

// The version characters are swapped within each 16-bit word, so the stored bytes "BS" print as
// "SB"; the date is stored in reading order. The buffer must reach at least 0x169 bytes, the end
// of the nine date characters.
std::string FirmwareText(const std::uint8_t* info) {
    const std::uint8_t* v = info + kVersionAt;
    const std::uint8_t* d = info + kDateAt;
    return platform::Format(" FW ver: %c%c%c%c%c%c%c%c\r\n FW Date: %c%c%c%c%c%c%c%c%c", v[1], v[0],
                            v[3], v[2], v[5], v[4], v[7], v[6], d[0], d[1], d[2], d[3], d[4], d[5],
                            d[6], d[7], d[8]);
}

}  // namespace

void SetParamLogic::OnDetectId() {
    if (RunBusyRefuses()) {
        return;
    }
    // This check comes before StartDetection, so the button has not been disabled yet and needs no
    // restoring.
    if (gVL_U2A.load() == 0) {
        platform::ShowMessageBox("Not support tester!!");
        return;
    }
    // Unlike Detect, this matches drives by device path instead of port node.
    std::unique_ptr<CSlotDevice> device = StartDetection(kDetectId, true);
    if (!device) {
        return;
    }
    // The flag comes from the saved controller type, not from the drive, and is set before the
    // queries below.
    device->m_IsBR6120 = platform::StartsWithNoCase(
        TrimmedIniText(gParamIniPath.Get(), param_ini::kControllerType, 19), "BR6120");
    device->CheckRunningCode(4, 0, 1, "", nullptr);
    // The mode flags are tested one by one, not as alternatives, so each flag that is set shows
    // its own box.
    if (device->m_OnFlashCode) {
        platform::ShowMessageBox("m_ROMMode");
        if (!device->m_OnSelfBurnInCode) {
            ShowProtectMode(*device);
        }
    }
    if (device->m_OnBootCode) {
        platform::ShowMessageBox("m_BootMode");
    }
    if (device->m_OnBurnerCode) {
        platform::ShowMessageBox("m_BurnMode");
    }
    // Without a flash ID there is nothing to report, so this failure ends the run, as does a
    // failed CE scan. A failed system info or info block read only shows a message and the run
    // goes on.
    if (!device->CheckFlashID(false, false)) {
        return DetectionFailed(device, kDetectId);
    }
    if (!device->CheckSystemInfo()) {
        platform::ShowMessageBox("GetSystemInfo failed!!");
    } else {
        // m_PageBuffer2 is used only after CheckSystemInfo has succeeded.
        platform::ShowMessageBox(FirmwareText(device->m_PageBuffer2));
    }
    std::array<std::uint8_t, 512> infoBlock{};
    if (!device->ReadWriteInfoBlock(infoBlock.data(), false)) {
        platform::ShowMessageBox("Read InfoBlock failed!!");
    } else {
        platform::ShowMessageBox(
            platform::Format("Info Block: interface=%d, clock=%d", infoBlock[107], infoBlock[108]));
    }
    std::array<std::uint8_t, 512> scan{};
    if (!device->DoScanAllFlashID(scan.data())) {
        return DetectionFailed(device, kDetectId);
    }
    m_FlashID = device->m_FlashIdText;
    std::string report = platform::Format("ID:%s\r\n", m_FlashID.c_str());
    // The flash count is passed as 0 here, where Detect passes m_FlashCount.
    const int index =
        FindFlashRecord(gFlashList, m_FlashID, 0, true, ConfiguredFlashIdCompareLength());
    // Index 0 stands for no match, in line with Detect, which leaves entry 0 out of its count. The
    // upper bound also covers an empty list.
    if (index != 0 && index < static_cast<int>(gFlashList.size())) {
        const mpbin::FlashRecord& record = gFlashList[index];
        report += platform::Format("PartNo:%s\r\n", record.partNumber.c_str());
        report += GetMakerName(record.makerCode);
        report += platform::Format("Index:%d\r\n", index);
    } else {
        report += "PartNo:Unknown\r\n";
    }
    report += "\r\n";
    // Each CE has 8 bytes in the scan buffer, so CE 3 starts at byte 24 and the 16 reported CEs
    // use the first 128 bytes.
    for (int ce = 0; ce < kReportedCEs; ++ce) {
        const std::uint8_t* id = &scan[8 * ce];
        report += platform::Format("CE_%02d: %02x_%02x_%02x_%02x_%02x_%02x_%02x_%02x\r\n", ce,
                                   id[0], id[1], id[2], id[3], id[4], id[5], id[6], id[7]);
    }
    platform::ShowMessageBox(report);
    m_Controls.Enable(kDetectId, true);
}
