// The temporary folder of a run (Configuration\Temp\ under the program's folder), where the slot
// jobs keep their block-information files: Start empties it before the first loop.
#pragma once

#include <string>

// Deletes a folder with everything in it, read-only files too. False when the folder could not
// be removed, a file in it could not be deleted, or the folder was already empty (its removal
// succeeds at once and its listing then cannot start).
bool DeleteFolderTree(const std::string& path);

// Overwrites every "*.bin" file of a folder with one zeroed block-information record (10256
// bytes); a file that cannot be written is skipped.
void ClearBinFiles(const std::string& folder);

// Start's clearing: deletes the folder, zeroes what is left of its .bin files when that fails,
// and creates the folder again.
void ResetRunTempFolder(const std::string& folder);
