/*
 * Turns a slot's report folder into a path that can be opened and a run's elapsed milliseconds
 * into clock text. Both functions are pure string work and touch no disk.
 */
#include "legacy_page/slot_result_view.h"

#include "platform/text.h"

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        // Stepping past the inserted text keeps a replacement from being matched again, so the
        // loop ends even when `to` contains `from`.
        at += to.size();
    }
}

}  // namespace

std::string SlotResultFolderToOpen(const std::string& programFolder,
                                   const std::string& reportFolder) {
    std::string folder = reportFolder;
    ReplaceAll(folder, ".\\", "");
    ReplaceAll(folder, "\\\\", "\\");
    // A folder on a drive of its own (a configured log path) lies under no program folder.
    const bool absolute = (folder.size() > 1 && folder[1] == ':') || folder.starts_with('\\');
    return absolute ? folder : programFolder + folder;
}

std::string RunClockText(std::uint32_t elapsedMs) {
    // 3,725,000 ms is 3725 s: 62 minutes modulo 60 give 2, the rest is 5, so the text is "02:05".
    const std::uint32_t seconds = elapsedMs / 1000;
    return platform::Format("%02u:%02u", seconds / 60 % 60, seconds % 60);
}
