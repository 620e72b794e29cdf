// Stand-in for the Windows profile functions (GetPrivateProfileString and kin).
//
// Files are named by Windows path texts (".\param.ini") and mapped with ToHostPath.
// Section and key names match without regard to letter case; values are trimmed; lines end
// with CR LF; lines and comments that a write does not touch are kept. Every write rewrites the
// file atomically (temporary file, then rename), and all writes to one file are serialised by a
// process-wide lock per file (HostFileLock), so concurrent slot workers lose no entry; a read
// sees the whole file before or after a write. A read parses a file only when it changed since
// the last read (ini_cache.h).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Section and key names are trimmed of blanks before they are compared.

// Reads a value; a missing file, section or key gives `def`. `maxChars` is the number of
// characters KEPT (0 = no limit), the terminating zero of a Windows buffer not counted: a reader
// that keeps at most N characters passes N; one with room for N characters (a buffer of N with
// its zero) passes N - 1, best written RoomFor(N). The default is cut the same way, as the Windows
// call does.
std::string GetProfileString(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& def,
                             std::size_t maxChars = 0);

// The characters a Windows buffer of `bufferChars` (terminating zero included, at least 2) keeps:
// GetProfileString(f, s, k, "", RoomFor(10)) keeps at most 9 characters.
constexpr std::size_t RoomFor(std::size_t bufferChars) {
    return bufferChars - 1;
}

// Reads the leading decimal number of a value (optional sign; beyond the range of int the
// nearest limit); a non-number gives 0, and so does a key present with an empty value (the
// station's readers rely on it); only a missing key gives `def`.
int GetProfileInt(const std::string& file, const std::string& section, const std::string& key,
                  int def);

// All "key=value" entries of the section in file order (keys and values trimmed; comment and
// blank lines skipped; a line without "=" is a key with an empty value).
std::vector<std::pair<std::string, std::string>> GetProfileSection(const std::string& file,
                                                                   const std::string& section);

// The section names of a file in file order.
std::vector<std::string> GetProfileSectionNames(const std::string& file);

// Writes a key, creating the file and the section when missing (not the folder: a missing folder
// fails with "path not found"). False when the file cannot be written, or when a name is empty or
// a name or the value holds a line break, a key holds "=" or a section "]" (such a write would
// damage the file's structure; last error 87).
//
// The deletes remove a key, or every section of a name with all its lines; nothing to remove and
// a missing file are success. Every call that changes a file rewrites it atomically; the last OS
// error (device_io.h) tells why a call failed.
bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);

bool DeleteProfileKey(const std::string& file, const std::string& section, const std::string& key);
bool DeleteProfileSection(const std::string& file, const std::string& section);

class CIniDocument;

// One change of a file made of several edits, or of edits that look at the file's entries first:
// reads the file once under its lock (a missing file is an empty document), lets `change` edit
// the document and, when `change` returns true, writes the file in one atomic rewrite. False
// from `change` leaves the file as it was (success). The lock is the profile functions' own, not
// a FileLock.
bool ModifyProfile(const std::string& file, const std::function<bool(CIniDocument&)>& change);

// Whether WriteProfileString takes these names and this value (the document's Set takes anything):
// names not empty, no line break anywhere, no "=" in the key, no "]" in the section.
bool ValidProfileEntry(std::string_view section, std::string_view key, std::string_view value);

}  // namespace platform
