// The main page's list of stored product configurations: the INI files of the working folder
// and of the vendor folder INI_files\ini_<vendor>(<maker code>)\ picked by the maker code of the
// drives' flash. A vendor file names the flash ID it serves in the 20 characters after the last
// underscore of its name; after a flash-ID probe only the files whose ID matches the drive's
// under the flash-ID mask are listed. Choosing an entry copies it over .\param.ini.
//
// Plain logic without widgets; the page calls it on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The vendor folder of a maker code ("AD" or "ad" Hynix, "89" Intel, "2C"/"2c" Micron, "45"
// SanDisk, "B5"/"b5" SpecTech, "98" Toshiba; anything else Micron), as "INI_files\ini_...\".
std::string VendorFolderOfMakerCode(const std::string& makerCode);

// The maker code the list follows: the probed ID's first two characters; "2C" after a probe that
// found none; without a probe the two characters after the last underscore of IniFilePath ("2C"
// when that is empty).
std::string MakerCodeFor(const std::string& probedId, bool probeDone,
                         const std::string& iniFilePath);

// "" for a usable mask, else the message the operator sees: "Input Flash ID Mask are not 14
// bits!" or "Flash ID Mask number is not Hex!". An empty mask is usable (no masking).
std::string CheckFlashIdMask(const std::string& mask);

// A flash ID ("2C 84 64 3C A5 3A 04") under a mask: "%.8x" of the first eight hexadecimal digits
// and "%.6x" of the last six, each ANDed with the mask's. Both parts empty for an empty mask.
struct MaskedFlashId {
    std::string high;
    std::string low;
};
MaskedFlashId MaskFlashId(const std::string& id, const std::string& mask);

// The INI files of the working folder (bare names) and then of the vendor folder (vendor folder
// + name), in listing order, without param.ini (nor the serial-number file SATA_Setting.ini of a
// working folder that is a drive's root, nor the tester boards' TesterSetting.ini).
std::vector<std::string> ListConfigurationFiles(const std::string& vendorFolder);

// The entries the list shows and the one it selects (-1: none). Without a probed ID every file
// is shown; with one, the working-folder files and the vendor files whose masked ID equals the
// drive's. The last matching vendor file is selected, else entry 0; `remembered` stays the
// selection only when nothing is shown.
struct ConfigurationChoice {
    std::vector<std::string> entries;
    int selection = -1;
    bool matched = false;  // a vendor file serves the probed ID (the selection is the last one)
};
ConfigurationChoice ChooseConfigurations(const std::vector<std::string>& files,
                                         const std::string& probedId, const std::string& mask,
                                         int remembered);

// A product configuration holds at least one of its own sections, [General Info], [Flash Info]
// or [Device Info]; a file with none of them (settings of another kind, such as the tester
// boards' [Options]) never replaces param.ini.
bool IsProductConfiguration(const std::string& path);

// Copies a stored configuration (a path relative to the working folder) over `target` through a
// temporary file renamed over it, so the old file stays whole when the copy fails. False then.
bool CopyConfigurationOver(const std::string& source, const std::string& target);

// The capacity choices in GB: the numbers of AutoCapacity_SizeArray (split at blanks and commas)
// in descending order, without those above the limit ((Flh_Capacity / Flh_Number) >> 10) x
// probed CE count, when both numbers are non-zero and the count lies in 1 to 16.
std::vector<int> CapacityChoices(const std::string& sizeArray, std::uint32_t flashCapacityMb,
                                 std::uint32_t flashNumber, int probedCount);

// The parts of a text between blanks and commas, empty parts left out.
std::vector<std::string> SplitAtBlanksAndCommas(const std::string& text);

// The sizes of AutoCapacity_SizeArray in descending order.
std::vector<int> SortedSizeArray(const std::string& sizeArray);

// The combo box's prefix search: the first entry after entry 0 that begins with `text` (letter
// case ignored), wrapping round to entry 0; -1 when none does.
int FindEntryByPrefix(const std::vector<std::string>& entries, const std::string& text);

// The path's folder: the text before its last backslash (its last slash when it has none) and a
// backslash; a lone backslash for a bare name.
std::string GetFolderOfPath(const std::string& path);

// The list entry of the configured product file IniFilePath: its bare name when it lies in the
// working folder, "INI_files\<vendor>\<name>" (or "INI_files\<name>") when it lies in the vendor
// directory; empty when it lies elsewhere. A path that begins ".\" is taken in the working folder.
std::string ConfiguredListEntry(const std::string& iniFilePath, const std::string& workFolder);
