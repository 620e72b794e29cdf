// The legacy station page's tester detection, slot tiles, product information and counters.
#include <QLineEdit>
#include <QListWidget>

#include "legacy_page/first_property_page.h"
#include "legacy_page/product_info.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "station_flows/station_log_files.h"
#include "tester_link/link_globals.h"
#include "ui/station_text.h"
#include "ui/station_ui_globals.h"
#include "ui/widgets/shaped_bitmap_button.h"

namespace {

constexpr int kOutdatedMark = 0xF0;
constexpr int kLogoBitmap = 268;
constexpr platform::ColorRef kResetText = platform::Rgb(255, 0, 0);
constexpr platform::ColorRef kResetBack = platform::Rgb(0, 0, 0);

void ShowDetectFailed() {
    platform::ShowMessageBox("Detect SATA Testers failed !!!");
}

}  // namespace

// Leaves its findings in members: the drive numbers in m_TesterFinder, the slot number texts, and
// m_TestersReady cleared when a tester's firmware is outdated. Behind USB bridges it returns
// before touching any of them.
void CFirstPropertyPage::DetectTesters() {
    if (gVL_U2A != 0) {
        UpdateData(false);
        return;
    }
    m_TesterSlots = kTesterSlotCount;
    // Marks of the previous sweep must go, or a tester updated since then would still stop the
    // run.
    m_FwOutdated.fill(0);
    if (!m_TesterFinder.DetectSATATesters()) {
        ShowDetectFailed();
    } else {
        bool found = false;
        for (int slot = 1; slot <= m_TesterSlots; ++slot) {
            // The slot texts are indexed from 0, while devicenum and m_FwOutdated are indexed by
            // the slot number itself.
            m_SlotNoText[slot - 1].clear();
            const std::uint32_t drive = m_TesterFinder.devicenum[slot];
            if (drive == 0) {
                continue;
            }
            m_SlotNoText[slot - 1] = platform::Format("%d", slot);
            // An outdated tester is only marked here. The USB mode check still runs for it, and
            // the messages follow after all slots were looked at.
            if (!CheckTesterFirmware(drive, slot)) {
                m_FwOutdated[slot] = kOutdatedMark;
            }
            CheckTesterUsbMode(drive, slot);
            found = true;
        }
        if (!found) {
            ShowDetectFailed();
        }
    }
    bool outdated = false;
    // Each outdated slot gets its own message box; for slot 3 it reads "Testers_3, need update new
    // firmware after V3.08".
    for (int slot = 1; slot <= m_TesterSlots; ++slot) {
        if (m_FwOutdated[slot] == kOutdatedMark) {
            const std::string slotText = platform::Format("%d,", slot);
            platform::ShowMessageBox(platform::Format(
                "Error: T_x08 !\nTesters_%s need update new firmware after V%d.%02x\n",
                slotText.c_str(), 3, 8));
            outdated = true;
        }
    }
    if (outdated) {
        // Makes RunSweep end the press before any job starts; RunStationPress sets the flag back
        // to 1 afterwards.
        m_TestersReady = 0;
    }
    UpdateData(false);
}

void CFirstPropertyPage::ResetSlotTiles() {
    for (int slot = 1; slot <= kTesterSlotCount; ++slot) {
        CColorEdit& tile = *m_SlotTile[slot - 1];
        tile.SetPaintColors(kResetText, kResetBack);
        tile.SetText(platform::Format(" %d ", slot));
        m_SlotProgress[slot - 1]->SetPos(0);
    }
}

void CFirstPropertyPage::RefreshLogo() {
    m_LogoButton->SetButtonBitmaps(kLogoBitmap, kLogoBitmap, kLogoBitmap, 0, 0, 0, 0, 1, 0);
    // repaint() draws at once, whereas update() would wait for the event loop, which the coming
    // press may hold up.
    repaint();
}

void CFirstPropertyPage::ShowProductInfo() {
    ClearInfoList(*m_ProductInfoList);
    // Read again in every sweep, so changes to the parameter file show without reopening the page.
    const ProductInfo info = ReadProductInfo(m_ParamFileName);
    gModelName.Set(info.modelName);
    for (const std::string& line : info.lines) {
        AddInfoLine(*m_ProductInfoList, line);
    }
    UpdateData(false);
}

void CFirstPropertyPage::AddInfoLine(QListWidget& list, std::string text) {
    list.addItem(StationText(text + "\n"));
    list.repaint();
}

void CFirstPropertyPage::ClearInfoList(QListWidget& list) {
    list.clear();
}

// Clears what is shown and also the yield counters kept for the total log, so that the two agree.
void CFirstPropertyPage::OnClearRecord() {
    ResetSlotTiles();
    for (int index = 0; index < 3; ++index) {
        ShowCounter(index, "0");
    }
    ResetYieldCounters(m_TotalLogPath);
}

// Updates an existing file only: with no path set, or a file that cannot be read, nothing is
// written.
void CFirstPropertyPage::WriteCardCountsFile(std::string total, std::string good, std::string bad) {
    std::string bytes;
    if (m_CountsFilePath.empty() || !platform::ReadWholeFile(m_CountsFilePath, bytes)) {
        return;
    }
    // For a file of 200 bytes and a text of 60, the first 60 bytes are replaced and the size stays
    // 200. A file of 10 bytes is replaced whole and grows to 60, since the replaced range is cut
    // to the file's size.
    const std::string counts =
        platform::Format("Total Card :: %s\r\nGood Card  :: %s\r\nBad Card   :: %s\r\n",
                         total.c_str(), good.c_str(), bad.c_str());
    // The counts overwrite the start of the file; what lies behind them stays.
    bytes.replace(0, std::min(bytes.size(), counts.size()), counts);
    platform::WriteWholeFile(m_CountsFilePath, bytes);
}
