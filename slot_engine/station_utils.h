// Station, path and checksum helpers shared by the slot engine, the steps and the station pages.
// None keeps state between calls and none shows a message, so every one may be called from
// several slot workers at once.
#pragma once

#include <cstdint>
#include <string>

// Station number from MPToolSetting.ini [General Info] "TestStation": EraseAll 0, RDT 1,
// RDTResult/CSB/0MB 2, MP 3, ReMP 4, EraseMP 5, QC/FQC 6, UpdateFW 7; any other text gives 1.
std::int32_t GetTestStation();

// "01_EraseAll" to "08_UpdateFW" for station numbers 0 to 7; any other number gives "05_ReMP".
std::string GetStationFolderName(std::int32_t station);

// The RDT switch "Do_RDT" of `param`: on when it is 1 in the station's own section (where the
// Set Param page writes it) or in [RDT] (where a param.ini written by hand keeps it).
bool DoRDTSwitchOn(const std::string& param, std::int32_t station);

// Folder of the running program file, without a trailing separator.
std::string GetModuleDirectory();

// The user-interface language file: ".\Configuration\System\ENG.ini", "CHS.ini" or "CHT.ini",
// chosen by MPToolSetting.ini [General Info] "Language" (1, 2, 3) or else by the system's
// default language.
std::string GetLanguageIniPath();

// ".\param.ini".
std::string GetDefaultParamPath();

// The flash package ("F0" to "F3", or "0" to "3" with `numberOnly`) whose CE list in the flash
// map file holds CE position `ce` (0-63: channel x 8 + bank); empty text when none does or the
// flash map is not configured.
std::string GetFlashPackageOfCE(int ce, bool numberOnly);

// The union of the CE position masks of the four flash packages; 0 when the flash map is not
// configured.
std::uint64_t GetFlashCEMap();

// Creates every missing folder of a Windows path text, at most five levels per call. 1 when the
// whole path exists afterwards, 0 otherwise; folders created on the way are kept either way.
int CreateFolderPath(const std::string& path);

// Byte total of the files under a folder, subfolders included (low 32 bits of each size,
// wrapping). 0 for a missing or empty folder.
std::uint32_t GetFolderSize(const std::string& folder);

// Writes one formatted line (at most 260 characters, then CR LF) to the debugger output.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
