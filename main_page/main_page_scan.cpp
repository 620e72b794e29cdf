// The main page's Scan: the tester boards and their checks in tester mode; in USB-bridge mode
// the port mapping, the flash-ID probe that picks the product configuration, and the identify
// threads. The drives are asked off the user-interface thread, which keeps dispatching.
#include <QCheckBox>
#include <QPushButton>
#include <mutex>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "main_page/main_page.h"
#include "main_page/main_page_ids.h"
#include "platform/name_case.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_utils.h"
#include "tester_link/link_globals.h"
#include "tester_link/port_mapping.h"
#include "tester_link/port_mapping_table.h"
#include "ui/control_ids.h"
#include "ui/run_end_wait.h"
#include "ui/station_text.h"

using namespace main_page_ids;

namespace {

// Runs one scan at a time from the window's thread: OnScan raises m_ScanActive, disables the
// buttons and goes to ScanTesters or ScanBridges according to gVL_U2A. Both give the drive work to
// RunWhileDispatching and, once it returns, show the outcome from the window's thread. The check
// flags, tester kinds and USB modes are indexed by slot number from 1, while tiles, labels,
// reports and identify records are indexed by slot - 1. The bridge path ends by filling the
// identify records under their lock and starting one worker for each slot that has a drive.
constexpr int kScanSlots = 24;
// Marks a failed check in m_FwCheckFlags and m_UsbCheckFlags; 0 stands for passed as well as for
// not checked.
constexpr std::int32_t kCheckFailed = 0xF0;
constexpr std::int32_t kSataIIITester = 4;
constexpr std::uint32_t kBR6120Controller = 11;
constexpr int kIdentifyTimer = 3;
constexpr std::uint32_t kIdentifyTimerPeriodMs = 500;
constexpr platform::ColorRef kWhite = platform::Rgb(255, 255, 255);
constexpr platform::ColorRef kBlack = platform::Rgb(0, 0, 0);
constexpr platform::ColorRef kIdentifyBackground = platform::Rgb(0, 100, 255);
constexpr char kNoFlashId[] = "00 00 00 00 00 00 00";

// Stations whose Scan warns of testers off USB 3: RDT, MP, ReMP, EraseMP.
bool WarnsOfUsbMode(int station) {
    return station == 1 || (station >= 3 && station <= 5);
}

// The last non-zero flash ID of a probe table (64 entries of 8 bytes) and the count of them.
std::pair<std::string, int> ProbedFlashIds(const std::uint8_t* table) {
    // An entry is judged by its first seven bytes, so one with nothing but its eighth byte set
    // counts as empty. With IDs at offsets 0 and 16 the result is the text from offset 16 and the
    // count 2; equal IDs are counted each time.
    std::string last;
    int count = 0;
    for (int offset = 0; offset < 512; offset += 8) {
        const std::uint8_t* e = table + offset;
        const std::string id = platform::Format("%02X %02X %02X %02X %02X %02X %02X", e[0], e[1],
                                                e[2], e[3], e[4], e[5], e[6]);
        if (!platform::EqualsNoCase(id, kNoFlashId)) {
            last = id;
            ++count;
        }
    }
    return {last, count};
}

}  // namespace

TesterCheckPage CPropertyPage_VLMP::TesterChecks() {
    TesterCheckPage page;
    page.logRoot = m_LogRoot;
    // The status tile is slot 1's, whichever slot is being checked.
    page.statusTile = m_SlotTiles[0];
    page.testerKinds = m_TesterKinds;
    page.usbModes = m_UsbModes;
    // Points into the page, so the result must not outlive it.
    page.testerFwText = &m_TesterFwText;
    return page;
}

bool CPropertyPage_VLMP::CheckTesterFirmware(int driveNumber, int slot) {
    TesterCheckPage page = TesterChecks();
    return ::CheckTesterFirmware(page, static_cast<std::uint32_t>(driveNumber), slot);
}

bool CPropertyPage_VLMP::CheckTesterUsbMode(int driveNumber, int slot) {
    TesterCheckPage page = TesterChecks();
    return ::CheckTesterUsbMode(page, static_cast<std::uint32_t>(driveNumber), slot);
}

void CPropertyPage_VLMP::OnScan() {
    // RunWhileDispatching keeps handling clicks during a scan, so a second Scan can arrive here
    // before the first has ended; m_ScanActive turns it away.
    if (m_RunActive || m_ScanActive || m_SheetClosing || StationBusyRefuses()) {
        return;
    }
    m_ScanActive = true;
    EnableStartAndScan(false);
    FollowStationSetting();
    if (gVL_U2A.load() == 0) {
        ScanTesters();
    } else {
        ScanBridges();
    }
    for (int index = 0; index < kTemplateSlots; ++index) {
        m_SlotButtons[index]->setText(StationText(m_SlotLabels[index]));
    }
    EnableStartAndScan(true);
    m_ScanActive = false;
}

void CPropertyPage_VLMP::ScanTesters() {
    m_SlotLimit = kScanSlots;
    // Cleared first, so that a failure from an earlier scan is not reported again for a slot that
    // now has no drive.
    m_FwCheckFlags.fill(0);
    m_UsbCheckFlags.fill(0);
    for (int slot = 1; slot <= kScanSlots; ++slot) {
        m_SlotLabels[slot - 1] = platform::Format("%d", slot);
        CColorEdit& tile = *m_SlotTiles[slot - 1];
        tile.SetPaintColors(kWhite, GrayTextColor());
        tile.SetText("");
        tile.Repaint();
        // An empty text is still a value: OpenSlotReport then takes it as the report file instead
        // of falling back to SlotReportPath.
        m_TileReports[slot - 1] = "";
    }
    bool detected = false;
    bool anyTester = false;
    TesterCheckPage checks = TesterChecks();
    // The worker leaves the labels here: the page's own are the window's while it dispatches.
    std::array<std::string, kScanSlots> labels;
    RunWhileDispatching([&] {
        std::array<std::uint32_t, kScanSlots + 1> drives{};
        {
            // The lock covers the detection and the copying of the drive numbers; the checks below
            // work on the local copy without holding it. Entry 0 is copied too, so that drives can
            // be indexed by slot number.
            std::lock_guard<std::mutex> lock(gPortMappingLock);
            detected = m_TesterFinder.DetectSATATesters();
            std::copy_n(m_TesterFinder.devicenum, drives.size(), drives.begin());
        }
        if (!detected) {
            return;
        }
        for (int slot = 1; slot <= kScanSlots; ++slot) {
            const std::uint32_t drive = drives[slot];
            if (drive == 0) {
                continue;
            }
            labels[slot - 1] = platform::Format("%d", slot);
            // Failures are just flagged here, because the message boxes belong to the window's
            // thread. The USB check runs even when the firmware check has failed.
            if (!::CheckTesterFirmware(checks, drive, slot)) {
                m_FwCheckFlags[slot] = kCheckFailed;
            }
            if (!::CheckTesterUsbMode(checks, drive, slot)) {
                m_UsbCheckFlags[slot] = kCheckFailed;
            }
            anyTester = true;
        }
    });
    // Slots without a drive lose their number here: with drives on slots 1 and 3 the labels become
    // "1", "", "3" and then blanks. If detection fails, the numbers 1 to 24 set above stay.
    if (detected) {
        std::copy(labels.begin(), labels.end(), m_SlotLabels.begin());
    }
    // Detection can succeed and still yield no drive number; both cases give the same message.
    if (!detected || !anyTester) {
        platform::ShowMessageBox("Detect SATA Testers failed !!!");
    }
    for (int slot = 1; slot <= kScanSlots; ++slot) {
        if (m_FwCheckFlags[slot] != kCheckFailed) {
            continue;
        }
        // Kind 4 gives "V3.08" and any other kind "V1.33", as the minor number is printed in
        // hexadecimal.
        const bool sataIII = m_TesterKinds[slot] == kSataIIITester;
        platform::ShowMessageBox(platform::Format(
            "Error: T_x08 !\nTesters_%s need update new firmware after V%d.%02x\n",
            platform::Format("%d,", slot).c_str(), sataIII ? 3 : 1, sataIII ? 0x08 : 0x33));
    }
    if (!WarnsOfUsbMode(m_Station)) {
        return;
    }
    const std::string stationWord = platform::Trim(
        ReadIniText(kMPToolSettingPath, mptool_setting::kTestStation, platform::RoomFor(10)));
    // The USB flags were collected all the same; a station word that begins with "RDT" in any
    // letter case just withholds the messages.
    if (platform::StartsWithNoCase(stationWord, "RDT")) {
        return;
    }
    for (int slot = 1; slot <= kScanSlots; ++slot) {
        if (m_UsbCheckFlags[slot] == kCheckFailed) {
            platform::ShowMessageBox(
                platform::Format("Error: T_x08 !\nTesters_%s Not Under USB_GEN3 mode : %d\n",
                                 platform::Format("%d,", slot).c_str(), m_UsbModes[slot]));
        }
    }
}

void CPropertyPage_VLMP::ScanBridges() {
    // Read before the worker starts, since the check box belongs to the window's thread. When it
    // is ticked the mapping is still refreshed, but the probed flash ID and the param.ini list
    // stay as they were.
    const bool probe = !m_LockIni->isChecked();
    std::pair<std::string, int> probed;
    bool probedOk = false;
    RunWhileDispatching([&] {
        RefreshPortMapping(*this);
        if (!probe) {
            return;
        }
        const std::string image =
            platform::Trim(ReadIniText(gParamIniPath.Get(), param_ini::kISPMPBinCode, 260));
        CSlotDevice device(1, StationLinkMode(), kBR6120Controller, image, 0, 0);
        // The size must match the 64 entries of 8 bytes that ProbedFlashIds walks without being
        // told a length.
        std::uint8_t table[512] = {};
        probedOk = device.DoScanAllFlashID(table);
        if (probedOk) {
            probed = ProbedFlashIds(table);
        }
    });
    if (probe) {
        // A failed probe stores an empty ID and the count 0, which replaces the result of an
        // earlier scan before the list is rebuilt.
        SetProbedFlash(probedOk ? probed.first : std::string(), probedOk ? probed.second : 0, true);
        ListParamIniByFlashId();
    }
    // A window asked to close meanwhile waits for no new work on the drives.
    if (!m_SheetClosing) {
        StartAllSlotIdentify();
    }
}

void CPropertyPage_VLMP::StartAllSlotIdentify() {
    {
        // The records are shared with the identify workers, so each access here takes the lock.
        std::lock_guard<std::mutex> guard(m_IdentifyLock);
        m_IdentifyRecords.fill(SlotIdentifyRecord{});
    }
    SetPageTimer(kIdentifyTimer, kIdentifyTimerPeriodMs);
    const auto drives = DriveNumbers();
    for (int slot = 1; slot <= kScanSlots; ++slot) {
        CColorEdit& tile = *m_SlotTiles[slot - 1];
        m_TileReports[slot - 1] = "";
        if (drives[slot] == 0) {
            tile.SetPaintColors(kBlack, GrayTextColor());
            continue;
        }
        tile.SetPaintColors(kBlack, kIdentifyBackground);
        {
            // The record is filled before its worker starts, and the lock is released again before
            // StartIdentifyWorker is called.
            std::lock_guard<std::mutex> guard(m_IdentifyLock);
            m_IdentifyRecords[slot - 1].driveNumber = static_cast<std::uint8_t>(drives[slot]);
            m_IdentifyRecords[slot - 1].fullIdentify = 1;
        }
        StartIdentifyWorker(slot - 1);
    }
    for (int slot = 1; slot <= kScanSlots; ++slot) {
        m_SlotTiles[slot - 1]->Repaint();
    }
}
