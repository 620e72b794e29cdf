/*
 * Decides which stored INI files suit a drive's flash and which one the list selects. A maker code
 * picks the vendor folder, the folder's files are listed after those of the working folder, and
 * the vendor files are then filtered by masked flash ID. Separate helpers check and copy a chosen
 * file, derive capacity choices and turn a configured path back into a list entry. Nothing is
 * remembered between calls.
 */
#include "ui/param_ini_list.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "platform/file_system.h"
#include "platform/name_case.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

constexpr char kMicronFolder[] = "INI_files\\ini_Micron(2C)\\";
// Seven hexadecimal pairs with six blanks between them take 20 characters; without the blanks 14
// digits remain, split into 8 and 6 so that each part fits in 32 bits.
constexpr std::size_t kFileIdChars = 20;
constexpr std::size_t kMaskChars = 14;
constexpr std::size_t kHighDigits = 8;

struct VendorOfCode {
    const char* code;
    const char* folder;
};

// Exact texts: a mixed-case code such as "Ad" falls to the Micron folder.
constexpr VendorOfCode kVendors[] = {
    {"AD", "INI_files\\ini_Hynix(AD)\\"},
    {"ad", "INI_files\\ini_Hynix(AD)\\"},
    {"89", "INI_files\\ini_Intel(89)\\"},
    {"2C", kMicronFolder},
    {"2c", kMicronFolder},
    {"45", "INI_files\\ini_SanDisk(45)\\"},
    {"B5", "INI_files\\ini_SpecTech(B5)\\"},
    {"b5", "INI_files\\ini_SpecTech(B5)\\"},
    {"98", "INI_files\\ini_Toshiba(98)\\"},
};

// ConfiguredListEntry looks for these names inside a path, so they must agree with the folders in
// kVendors.
constexpr const char* kVendorFolderNames[] = {"ini_Hynix(AD)",    "ini_Intel(89)",
                                              "ini_Micron(2C)",   "ini_SanDisk(45)",
                                              "ini_SpecTech(B5)", "ini_Toshiba(98)"};

std::string WithoutSpaces(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

std::string TailAfterLastUnderscore(const std::string& text, std::size_t count) {
    const auto underscore = text.rfind('_');
    if (underscore == std::string::npos) {
        return {};
    }
    return text.substr(underscore + 1, count);
}

std::string NameOfPath(const std::string& path) {
    const auto separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// An empty folder means the working folder. When the search fails, the files gathered so far stay
// as they are.
void AddIniFiles(const std::string& folder, std::vector<std::string>& files) {
    std::vector<platform::FileEntry> found;
    if (!platform::FindFiles(".\\" + folder + "*.ini", found)) {
        return;
    }
    for (const platform::FileEntry& entry : found) {
        // The drive's serial-number file sits in the working folder when that folder is a
        // drive's root (a station folder mapped as its own drive), the tester boards' settings
        // beside the program: neither is a configuration.
        if (!entry.isFolder && !platform::EqualsNoCase(entry.name, "param.ini") &&
            !(folder.empty() && (platform::EqualsNoCase(entry.name, "SATA_Setting.ini") ||
                                 platform::EqualsNoCase(entry.name, "TesterSetting.ini")))) {
            files.push_back(folder + entry.name);
        }
    }
}

}  // namespace

std::string VendorFolderOfMakerCode(const std::string& makerCode) {
    for (const VendorOfCode& vendor : kVendors) {
        if (makerCode == vendor.code) {
            return vendor.folder;
        }
    }
    return kMicronFolder;
}

// A probed ID outranks the configured path. A path without an underscore gives an empty code,
// which VendorFolderOfMakerCode maps to the Micron folder.
std::string MakerCodeFor(const std::string& probedId, bool probeDone,
                         const std::string& iniFilePath) {
    if (!probedId.empty()) {
        return probedId.substr(0, 2);
    }
    if (probeDone || iniFilePath.empty()) {
        return "2C";
    }
    return TailAfterLastUnderscore(iniFilePath, 2);
}

std::string CheckFlashIdMask(const std::string& mask) {
    if (mask.empty()) {
        return {};
    }
    if (mask.size() != kMaskChars) {
        return "Input Flash ID Mask are not 14 bits!";
    }
    // Taking unsigned char matters: std::isxdigit is undefined for negative values, which a plain
    // char can hold.
    const bool hex = std::all_of(mask.begin(), mask.end(),
                                 [](unsigned char c) { return std::isxdigit(c) != 0; });
    return hex ? std::string{} : std::string("Flash ID Mask number is not Hex!");
}

// For example, "2C 84 64 3C A5 3A 04" under FF0F7F000F3200 gives high 2C84643C & FF0F7F00 =
// "2c046400" and low A53A04 & 0F3200 = "053200". The mask is taken as already checked by
// CheckFlashIdMask.
MaskedFlashId MaskFlashId(const std::string& id, const std::string& mask) {
    if (mask.empty() || id.empty()) {
        return {};
    }
    const std::string digits = WithoutSpaces(id);
    // A text too short to reach the second part is read as empty there, because substr throws when
    // its start lies past the end.
    const auto part = [](const std::string& text, std::size_t from, std::size_t count) {
        return platform::TextToUnsigned(from < text.size() ? text.substr(from, count) : "", 16);
    };
    MaskedFlashId masked;
    masked.high =
        platform::Format("%.8x", part(digits, 0, kHighDigits) & part(mask, 0, kHighDigits));
    masked.low = platform::Format("%.6x", part(digits, kHighDigits, kMaskChars - kHighDigits) &
                                              part(mask, kHighDigits, kMaskChars - kHighDigits));
    return masked;
}

std::vector<std::string> ListConfigurationFiles(const std::string& vendorFolder) {
    std::vector<std::string> files;
    AddIniFiles("", files);
    AddIniFiles(vendorFolder, files);
    return files;
}

// Relies on the order of ListConfigurationFiles, working folder first: a bare name resets the
// selection, so one coming after a matching vendor file would discard that match.
ConfigurationChoice ChooseConfigurations(const std::vector<std::string>& files,
                                         const std::string& probedId, const std::string& mask,
                                         int remembered) {
    ConfigurationChoice choice;
    const MaskedFlashId device = MaskFlashId(probedId, mask);
    int selection = remembered;
    int workFolderEntries = 0;
    int vendorEntries = 0;
    for (const std::string& entry : files) {
        if (entry.find('\\') == std::string::npos) {
            choice.entries.push_back(entry);
            ++workFolderEntries;
            selection = -1;
            continue;
        }
        if (probedId.empty()) {
            choice.entries.push_back(entry);
            ++vendorEntries;
            selection = -1;
            continue;
        }
        // The file name's ID goes through the same mask as the drive's, so digits masked to zero
        // can't tell them apart. With an empty mask both sides are empty texts and each vendor
        // file matches.
        const MaskedFlashId file =
            MaskFlashId(TailAfterLastUnderscore(".\\" + entry, kFileIdChars), mask);
        if (platform::EqualsNoCase(file.high, device.high) &&
            platform::EqualsNoCase(file.low, device.low)) {
            choice.entries.push_back(entry);
            // Taken before the count goes up, this is the index of the entry just added: with two
            // working-folder files the first match gets 2. A later match overwrites it.
            selection = vendorEntries + workFolderEntries;
            ++vendorEntries;
            choice.matched = true;
        }
    }
    if (choice.entries.empty()) {
        return choice;
    }
    choice.selection = selection == -1 ? 0 : selection;
    return choice;
}

bool IsProductConfiguration(const std::string& path) {
    for (const std::string& section : platform::GetProfileSectionNames(path)) {
        for (const char* own : {"General Info", "Flash Info", "Device Info"}) {
            if (platform::EqualsNoCase(section, own)) {
                return true;
            }
        }
    }
    return false;
}

bool CopyConfigurationOver(const std::string& source, const std::string& target) {
    // The temporary file sits beside the target, so the final rename stays within one folder.
    // Either failure removes it again.
    const std::string temporary = target + ".new";
    if (!platform::CopyFileTo(source, temporary, false)) {
        platform::DeleteFileAt(temporary);
        return false;
    }
    if (!platform::MoveFileTo(temporary, target, true)) {
        platform::DeleteFileAt(temporary);
        return false;
    }
    return true;
}

std::vector<std::string> SplitAtBlanksAndCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    // The added blank closes the last part, so no extra step is needed after the loop. In "64,
    // 128" the comma ends "64" and the blank after it meets an empty part, which is skipped.
    for (const char c : text + " ") {
        if (c == ' ' || c == ',') {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

std::vector<int> SortedSizeArray(const std::string& sizeArray) {
    std::vector<int> sizes;
    for (const std::string& token : SplitAtBlanksAndCommas(sizeArray)) {
        sizes.push_back(platform::TextToInt(token));
    }
    std::sort(sizes.begin(), sizes.end(), std::greater<int>());
    return sizes;
}

std::vector<int> CapacityChoices(const std::string& sizeArray, std::uint32_t flashCapacityMb,
                                 std::uint32_t flashNumber, int probedCount) {
    std::vector<int> sizes = SortedSizeArray(sizeArray);
    // Without usable flash figures the full list is offered; this test also keeps a zero
    // flashNumber out of the division below.
    if (flashCapacityMb == 0 || flashNumber == 0 || probedCount <= 0 || probedCount > 16) {
        return sizes;
    }
    // The shift turns megabytes into gigabytes for one flash unit. With 524288 MB, 4 units and 4
    // probed, 131072 >> 10 = 128 and the limit is 512, so 512 stays and 1024 goes.
    const std::uint32_t limit =
        ((flashCapacityMb / flashNumber) >> 10) * static_cast<std::uint32_t>(probedCount);
    // The cast makes a negative size very large, so it is dropped unless the limit is just as
    // large.
    std::erase_if(sizes, [limit](int size) { return static_cast<std::uint32_t>(size) > limit; });
    return sizes;
}

int FindEntryByPrefix(const std::vector<std::string>& entries, const std::string& text) {
    const int count = static_cast<int>(entries.size());
    // Three entries are tried in the order 1, 2, 0. An empty list skips the loop, so the remainder
    // is never taken by zero.
    for (int step = 1; step <= count; ++step) {
        const int index = step % count;
        if (platform::StartsWithNoCase(entries[index], text)) {
            return index;
        }
    }
    return -1;
}

std::string GetFolderOfPath(const std::string& path) {
    auto separator = path.rfind('\\');
    if (separator == std::string::npos) {
        separator = path.rfind('/');
    }
    return separator == std::string::npos ? "\\" : path.substr(0, separator) + "\\";
}

// The work folder must end in a backslash, as it is joined to names directly and compared with
// folders that end in one. With "C:\MP\", the path ".\INI_files\ini_Intel(89)\a.ini" becomes
// "C:\MP\INI_files\ini_Intel(89)\a.ini" and yields "INI_files\ini_Intel(89)\a.ini", the form
// ListConfigurationFiles produces.
std::string ConfiguredListEntry(const std::string& iniFilePath, const std::string& workFolder) {
    // A path that starts ".\" lies in the working folder wherever that folder is.
    const std::string path =
        iniFilePath.rfind(".\\", 0) == 0 ? workFolder + iniFilePath.substr(2) : iniFilePath;
    const std::string folder = GetFolderOfPath(path);
    const std::string name = NameOfPath(path);
    const char* vendor = nullptr;
    for (const char* candidate : kVendorFolderNames) {
        const auto at = folder.find(candidate);
        if (at != std::string::npos && at > 0) {
            vendor = candidate;
            break;
        }
    }
    // Tested before the vendor directory, so a working folder whose own path contains a vendor
    // name still gives the bare name.
    if (platform::EqualsNoCase(folder, workFolder)) {
        return name;
    }
    const std::string vendorDirectory =
        vendor != nullptr ? platform::Format("%sINI_files\\%s\\", workFolder.c_str(), vendor)
                          : workFolder + "INI_files\\";
    // The whole folder must match, so a vendor folder of the same name under another station's
    // directory is rejected.
    if (!platform::EqualsNoCase(folder, vendorDirectory)) {
        return {};
    }
    return vendor != nullptr ? platform::Format("INI_files\\%s\\%s", vendor, name.c_str())
                             : "INI_files\\" + name;
}
