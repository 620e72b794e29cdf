// The read-outs of the "Later Bad Result" and "RDT Result" pages, as their worker threads run
// them: the chosen drive checked, its bad blocks (the bad-block scan in its read-and-judge mode)
// or its RDT results (the RDT log read-out) written into a fresh slot report, and that report
// parsed into the page's view, after a failure too. Progress and status go to the page's bar and
// status line (both safe from a worker); `show` hands the view to the page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/window_ui.h"
#include "result_pages/later_bad_report.h"
#include "result_pages/rdt_report.h"

struct ReadoutInput {
    std::uint32_t driveNumber = 0;
    std::int32_t slotNumber = 0;
    std::string logRoot;
    std::string reportPath;  // the slot report the read-out writes under the log root
    platform::SlotTile* status = nullptr;
    platform::ProgressBar* progress = nullptr;
};

// Each returns true when the read-out passed ("Pass" in the status line); on a failure it clears
// its page's re-run flag.
bool LaterBadResultThread(const ReadoutInput& input,
                          const std::function<void(const later_bad::View&)>& show);
bool RDTResultThread(const ReadoutInput& input,
                     const std::function<void(const rdt_result::View&)>& show);
