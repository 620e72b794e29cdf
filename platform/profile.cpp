/*
 * Reads and changes INI files under the rules of the Windows profile functions. Reads go through a
 * shared document from the INI cache, while every change goes through ModifyProfile, which locks
 * the file, reads it afresh, lets a callback alter the document and then replaces the file as a
 * whole. After the replacement the cached document is dropped, so that later reads see the new
 * content. Section and key names are trimmed of blanks before they are checked or looked up.
 */
#include "platform/profile.h"

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/device_io.h"
#include "platform/file_system.h"
#include "platform/ini_cache.h"
#include "platform/ini_document.h"
#include "platform/profile_edit.h"
#include "platform/win_path.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// The file's document; an empty one when the file is missing or unreadable.
std::shared_ptr<const CIniDocument> Load(const std::string& file) {
    return LoadIniDocument(ToHostPath(file));
}

// An absent key gives no value, while a key with nothing after it gives an empty one;
// GetProfileInt depends on the difference.
std::optional<std::string> FindValue(const std::string& file, const std::string& section,
                                     const std::string& key) {
    return Load(file)->Find(TrimIniBlanks(section), TrimIniBlanks(key));
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A "]" inside the name would close the header early, and a line break would split it into two
// lines.
bool ValidSection(std::string_view section) {
    return !section.empty() && !HasLineBreak(section) &&
           section.find(']') == std::string_view::npos;
}

// An entry is stored as key=value, so a key "a=b" would read back as key "a". A leading ";" would
// turn the line into a comment.
bool ValidKey(std::string_view key) {
    return !key.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos &&
           key.front() != ';' &&
           // A key may begin with "[" when it closes it ("[time]   SlotNo:03"): its line then
           // reads back as an entry, not as a section header.
           (key.front() != '[' || key.find(']') != std::string_view::npos);
}

// Returns false so that a caller can set the error and fail in one statement.
bool InvalidParameter() {
    SetLastOsError(kErrorInvalidParameter);
    return false;
}

// The leading decimal number of a value (optional sign; beyond the range of int the nearest
// limit); a non-number and an empty value give 0.
int LeadingInt(const std::string& value) {
    if (value.empty()) {
        return 0;
    }
    std::size_t i = 0;
    bool negative = false;
    if (value[0] == '-' || value[0] == '+') {
        negative = value[0] == '-';
        ++i;
    }
    long long number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        // Digits stop counting once the number is past INT_MAX + 1, which keeps it far from
        // overflowing while still leaving it beyond the limit. The extra 1 lets "-2147483648" come
        // out exactly; "99999999999" ends as INT_MAX.
        if (number <= static_cast<long long>(INT_MAX) + 1) {
            number = number * 10 + (value[i] - '0');
        }
    }
    if (negative) {
        number = -number;
    }
    if (number > INT_MAX) {
        return INT_MAX;
    }
    if (number < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(number);
}

}  // namespace

std::string GetProfileString(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& def, std::size_t maxChars) {
    std::string value = FindValue(file, section, key).value_or(def);
    // The limit also cuts the default: with maxChars 4, "default" gives "defa". 0 means no limit.
    if (maxChars != 0 && value.size() > maxChars) {
        value.resize(maxChars);
    }
    return value;
}

int GetProfileInt(const std::string& file, const std::string& section, const std::string& key,
                  int def) {
    const auto value = FindValue(file, section, key);
    // The default serves only for an absent key. A value that is present but empty or not a number
    // gives 0, and "12abc" gives 12.
    return value ? LeadingInt(*value) : def;
}

std::vector<std::pair<std::string, std::string>> GetProfileSection(const std::string& file,
                                                                   const std::string& section) {
    return Load(file)->Section(TrimIniBlanks(section));
}

std::vector<std::string> GetProfileSectionNames(const std::string& file) {
    return Load(file)->SectionNames();
}

// Names are judged in their trimmed form, so one made only of blanks is refused; the value is
// judged as given and may be empty.
bool ValidProfileEntry(std::string_view section, std::string_view key, std::string_view value) {
    return ValidSection(TrimIniBlanks(section)) && ValidKey(TrimIniBlanks(key)) &&
           !HasLineBreak(value);
}

// The callback returns whether it changed the document. False leaves the file untouched and still
// counts as success, so deleting a key that does not exist returns true.
bool ModifyProfile(const std::string& file, const std::function<bool(CIniDocument&)>& change) {
    const fs::path first = ToHostPath(file);
    if (first.empty()) {
        SetLastOsError(kErrorPathNotFound);
        return false;
    }
    // Held until the function returns, so that no other holder of this lock can write between the
    // read and the replacement, which would lose its change.
    HostFileLock lock(first);
    // Mapped again under the lock: another writer may have created the file meanwhile.
    const fs::path host = ToHostPath(file);
    FileBytes bytes;
    // A missing file is fine and starts an empty document. Any other read error stops here, since
    // going on would replace existing content with a nearly empty file.
    if (!bytes.Read(host) && GetLastOsError() != kErrorFileNotFound) {
        return false;
    }
    CIniDocument document(std::move(bytes));
    if (!change(document)) {
        SetLastOsError(kErrorSuccess);
        return true;
    }
    HostFileReplacement replacement(host);
    document.ForEachPiece([&](std::string_view piece) { replacement.Write(piece); });
    const bool written = replacement.Commit();
    // Done whether or not the commit succeeded, and still under the lock.
    ForgetIniDocument(host);
    return written;
}

bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value) {
    if (!ValidProfileEntry(section, key, value)) {
        return InvalidParameter();
    }
    return ModifyProfile(file, [&](CIniDocument& document) {
        document.Set(TrimIniBlanks(section), TrimIniBlanks(key), value);
        return true;
    });
}

bool DeleteProfileKey(const std::string& file, const std::string& section, const std::string& key) {
    // These views point into the caller's strings, which outlive the call because ModifyProfile
    // runs the callback before it returns.
    const std::string_view name = TrimIniBlanks(section);
    const std::string_view entry = TrimIniBlanks(key);
    return ModifyProfile(file,
                         [&](CIniDocument& document) { return document.RemoveKey(name, entry); });
}

bool DeleteProfileSection(const std::string& file, const std::string& section) {
    const std::string_view name = TrimIniBlanks(section);
    return ModifyProfile(file,
                         [&](CIniDocument& document) { return document.RemoveSection(name); });
}

// Looks in the document being edited, so it sees values set earlier in the same edit.
int ProfileEdit::GetInt(const std::string& section, const std::string& key, int def) const {
    const auto value = m_Document.Find(TrimIniBlanks(section), TrimIniBlanks(key));
    return value ? LeadingInt(*value) : def;
}

bool ProfileEdit::Set(const std::string& section, const std::string& key,
                      const std::string& value) {
    // A refused entry leaves the document as it was and, unlike WriteProfileString, sets no error
    // code; the rest of the edit can go on.
    if (!ValidProfileEntry(section, key, value)) {
        return false;
    }
    m_Document.Set(TrimIniBlanks(section), TrimIniBlanks(key), value);
    return true;
}

// Groups several changes under one lock and one replacement. The file is rewritten even when the
// callback sets nothing, and the ProfileEdit is valid only during the callback.
bool EditProfile(const std::string& file, const std::function<void(ProfileEdit&)>& change) {
    return ModifyProfile(file, [&](CIniDocument& document) {
        ProfileEdit edit(document);
        change(edit);
        return true;
    });
}

}  // namespace platform
