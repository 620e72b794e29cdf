// The three device actions of the "Bad Table" page, as its worker threads run them: read the
// drive's bad-block table into BBT.txt, write BBT.txt back to the drive and check it, or erase
// the whole drive. Each builds its own slot context for the chosen drive, brings the controller
// to boot code with the RAM firmware loaded, reports progress and the outcome in the page's
// progress bar and status line (both safe to set from a worker) and writes the slot report.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window_ui.h"

struct BbtActionInput {
    std::uint32_t driveNumber = 0;
    std::int32_t slotNumber = 0;
    std::string logRoot;  // the action's log root (ResultLogRoot of "QC" or "EA")
    std::string bbtPath;  // BBT.txt, a Windows path text
    platform::SlotTile* status = nullptr;
    platform::ProgressBar* progress = nullptr;
    // Shows BBT.txt on the page again; called where a successful Get or Write reloads it.
    std::function<void()> loadBBTFile;
};

// Each returns true when the action passed; the status line then holds its pass text, otherwise
// "Fail, <error number>, <message>".
bool GetBBTThread(const BbtActionInput& input);
bool WriteBBTThread(const BbtActionInput& input);
bool EraseAllThread(const BbtActionInput& input);

// "<program folder>\Configuration\BBT\".
std::string BBTFolderPath();
// "<program folder>\Configuration\BBT\BBT.txt".
std::string BBTFilePath();

// The lines of BBT.txt as the page lists them: read as the C library's line reader with a
// 512-byte buffer reads them (a line longer than 511 characters goes on as the next entry), each
// without its trailing white space. False when the file cannot be opened.
bool ReadBBTFileLines(const std::string& path, std::vector<std::string>& lines);
