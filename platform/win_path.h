// Windows path texts. The system keeps paths as written on Windows (".\param.ini",
// "C:\MP_SSD_NODE\AutoMapping.ini"); ToHostPath turns one into a host path at the file
// boundary: ".\" is the current folder, "\" a separator, a drive letter a host folder, and
// existing components are found without regard to letter case.
//
// Mapping rules
// - A text ends at its first NUL character, as it does for the Windows file calls.
// - "\" and "/" both separate components; repeated separators count as one; "." components are
//   dropped; ".." removes the component before it and, as on Windows, stops at a drive's root.
// - A relative text (".\param.ini", "Configuration\Temp\", "..\x") gives a relative host path,
//   taken against the current folder whenever it is used. A leading ".." of a relative text is
//   kept: the mapper is faithful, callers check components they insert from outside.
// - "L:\rest" (and "L:rest") gives the host folder of drive L followed by the rest. "\rest"
//   is taken on the drive that holds the current folder.
// - UNC and device texts ("\\server\share", "\\.\PhysicalDrive1") and texts on a letter that
//   is no drive give an empty path, so every file call fails on them with "path not found", as a
//   missing drive does on Windows.
// - Every existing component is found without regard to letter case ("PARAM.INI" finds
//   param.ini; an exact match wins, then the first match in byte order). From the first missing
//   component on, the text's own spelling is kept, so a file or folder is created as written.
// - The result carries no trailing separator.
//
// Drive table (a station stays self-contained; the working folder's own drive resolves)
// - The start folder is the current folder when the table is first used (or reset).
// - By default drive C is the start folder itself, and drive Z is the host's root "/" (as Wine
//   does), so every host path has a Windows text. The working folder of a station started in its
//   own folder is therefore "C:\": "C:\MP_SSD_NODE\AutoMapping.ini" and the serial-number file
//   "%c:\SATA_Setting.ini" (first character of the working folder) both land in the station.
// - The environment variable OXBEND_DRIVES adds or replaces drives: "C=/srv/station;D=/mnt/log".
//   A relative folder is taken against the start folder; "L=" removes drive L. Entries that are
//   not "letter=folder" are ignored. SetDriveFolder changes the table at run time.
// - Any other letter is no drive: its paths map to the empty path (see above).
// - WindowsCurrentFolder and ToWindowsPath are the reverse: a host path is written on the drive
//   whose folder holds it most closely (the longest folder; equal folders: the lower letter).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

std::filesystem::path ToHostPath(std::string_view windowsPath);

// The host path of a Windows path text as the operator opens it, for a message that names a file
// the system keeps as a Windows text: absolute (a relative text is taken from the current
// folder); the text itself when no drive holds it.
std::string HostPathText(std::string_view windowsPath);

// The Windows text of a host path ("C:\Configuration\System"; "C:\" for a drive's root); empty
// when no drive holds it.
std::string ToWindowsPath(const std::filesystem::path& hostPath);

// The current folder as a Windows text with a trailing backslash ("C:\", "C:\Lines\L2\"), the
// form the system keeps as its working folder; empty when no drive holds it.
std::string WindowsCurrentFolder();

// The host folder of a drive letter (either case); empty when the letter is no drive.
std::filesystem::path DriveFolder(char letter);

// Sets the host folder of a drive letter; an empty folder removes the drive. A relative folder is
// taken against the current folder. False when `letter` is not a letter.
bool SetDriveFolder(char letter, const std::filesystem::path& folder);

// Rebuilds the default table from the current folder and OXBEND_DRIVES.
void ResetDriveTable();

}  // namespace platform
