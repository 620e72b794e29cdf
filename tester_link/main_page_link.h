// What the port mapping and the disk arrival and removal handling do on the main page: its slot
// tiles and progress bars, the devicenum table of its tester finder, its per-port identify
// records, its timers and StartSlotIdentify. The main page implements it; tests use a recording
// fake.
//
// Threads: the arrival thread calls SetIdentifyDriveNumber and StartSlotIdentify, and the disk
// notifications call PostToPage from the thread that noticed the change; everything else is
// called on the page's user-interface thread. Neither StartSlotIdentify nor PostToPage may wait
// for the user-interface thread (hand the work over and return): the page's destruction waits for
// the arrival threads and the notifications on that thread.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/window_ui.h"
#include "tester_link/tester_finder.h"

class MainPageLink {
public:
    static constexpr int kSlotTileCount = 32;

    virtual ~MainPageLink() = default;

    // Tile and progress bar `index` (0-31; port p shows on tile p).
    virtual platform::SlotTile& SlotTileAt(int index) = 0;
    virtual platform::ProgressBar& SlotProgressAt(int index) = 0;
    // The system's grey-text colour (COLOR_GRAYTEXT), the background of an idle tile.
    virtual platform::ColorRef GrayTextColor() const = 0;

    // The page's tester finder; the mapping fills its devicenum table.
    virtual CTesterFinder& TesterFinder() = 0;
    // The first byte of identify record `port` (0-23): the drive number the identify opens.
    virtual void SetIdentifyDriveNumber(int port, std::uint8_t driveNumber) = 0;
    // StartSlotIdentify (port 0-23) of the page.
    virtual bool StartSlotIdentify(int port) = 0;

    // SetTimer (a running timer starts again with the new period) and KillTimer of the page.
    virtual void SetPageTimer(int timerId, std::uint32_t periodMs) = 0;
    virtual void KillPageTimer(int timerId) = 0;

    // True while the page's window exists.
    virtual bool PageWindowExists() const = 0;
    // Runs `work` on the page's user-interface thread, as a window message is handled there; the
    // disk notifications reach the page this way.
    virtual void PostToPage(std::function<void()> work) = 0;
};
