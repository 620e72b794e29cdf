// What the legacy page's "..." buttons and its run clock show, as plain texts: the folder the
// result view of a slot opens, and the elapsed time of a run.
#pragma once

#include <cstdint>
#include <string>

// The program's folder followed by the report folder with every ".\" removed and every doubled
// backslash made single: the report folder as the shell's explorer finds it. A report folder
// that names its drive is taken as it is.
std::string SlotResultFolderToOpen(const std::string& programFolder,
                                   const std::string& reportFolder);

// "%02d:%02d": the minutes and seconds of the elapsed milliseconds, each modulo 60, so the
// clock starts again at 00:00 after each full hour.
std::string RunClockText(std::uint32_t elapsedMs);
