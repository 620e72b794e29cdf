// What every result page shares: the disk combo of the slots that have a drive, the drive of the
// chosen slot, and one worker thread at a time that reports back on the GUI thread.
//
// The slot list: behind USB bridges the port mapping fills the page's own devicenum table. With
// SATA tester boards the USB map would name other disks, so the page's tester finder looks for
// the testers instead and lists their tester numbers.
//
// Threads: the page lives on the GUI thread. A worker gets its inputs by value when it starts,
// sets the status line and progress bar (both safe from any thread) and hands everything else
// to the GUI thread. The running flag is the GUI thread's: set when a worker starts, cleared
// when the worker's end has run there, so a second start in between is refused. A page waits
// for its worker before it goes.
#pragma once

#include <QComboBox>
#include <functional>
#include <string>

#include "platform/window_ui.h"
#include "tester_link/port_mapping_result_page.h"
#include "tester_link/tester_finder.h"
#include "ui/page_worker.h"
#include "ui/property_page.h"

// What a close request asks while a result page works on a drive (Yes and No).
inline constexpr char kCloseWhileReadingQuestion[] =
    "A result page is still working on a drive.\n\n"
    "Yes: the window closes by itself when that has ended.\n"
    "No: the window stays open.";

class CResultPageFrame : public CPropertyPage, public ResultPageMappingLink {
public:
    CResultPageFrame(const QString& caption, const QString& className, QWidget* parent = nullptr);

    // ResultPageMappingLink: the disk combo and the chosen drive.
    CTesterFinder& TesterFinder() override { return m_TesterFinder; }
    void ResetSlotList() override;
    void AddSlotListItem(const std::string& text) override;
    void SetChosenSlot(int slot) override { m_nSelectedDrive = slot; }

    // The combo's drop-down: the slot list built anew, no drive chosen. While another page works
    // on the drives the list stays as it is: finding the testers would ask them.
    void RefreshDiskList();
    // The combo's selection: the drive of the chosen slot, -1 when the slot has none.
    void OnSelchangeDiskCombo();
    // The chosen item's slot number; 0 when no item is chosen or its text is no number.
    int SelectedSlotNumber() const;

    bool IsRunning() const { return m_Worker.IsRunning(); }
    // A read-out or a drive action is work: the sheet stays open until it has ended.
    bool IsWorking() const override { return IsRunning(); }
    std::string CloseWhileWorkingQuestion() const override;
    // True, and the station's busy text on `status`, while another page of the sheet works on
    // the drives (a run, a Scan, a read-out) or the configuration: the page then sends nothing
    // to a drive.
    bool StationBusyRefuses(platform::SlotTile& status) const;
    // Runs `work` on a worker thread, then `onEnd` on the GUI thread, where the running flag
    // clears. False, and nothing started, while a worker runs.
    bool StartWorker(std::function<void()> work, std::function<void()> onEnd) {
        return m_Worker.Start(std::move(work), std::move(onEnd));
    }
    // Runs `work` on the GUI thread; a worker waits until it has run.
    void RunOnPage(const std::function<void()>& work);
    // Waits for the worker, letting the GUI thread run what the worker hands it meanwhile.
    // Pages call it in their destructors, while their controls still exist.
    void WaitForWorker() { m_Worker.Wait(); }

    QComboBox* m_ComboDisk = nullptr;
    CTesterFinder m_TesterFinder;
    int m_nSelectedDrive = -1;

private:
    // A page that forgot to wait still must not leave a thread running into freed memory: the
    // worker waits for its thread when it goes.
    PageWorker m_Worker{this};
};
