// Stand-in for the Windows profile functions (GetPrivateProfileString and kin).
//
// Files are named by Windows path texts (".\param.ini") and mapped with ToHostPath.
// Section and key names match without regard to letter case; values are trimmed; lines end
// with CR LF; lines and comments that a write does not touch are kept. Every write rewrites the
// file atomically (temporary file, then rename), and all calls on one file are serialised by a
// process-wide lock per file, so concurrent slot workers lose no entry.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Reads a value; a missing file, section or key gives `def`. At most `maxChars` characters of
// the value are kept (0 = no limit): the Parts' "room for N characters" buffers.
std::string GetProfileString(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& def,
                             std::size_t maxChars = 0);

// Reads the leading decimal number of a value (optional sign); a non-number gives 0, a missing
// key gives `def`.
int GetProfileInt(const std::string& file, const std::string& section, const std::string& key,
                  int def);

// All "key=value" entries of a section in file order (keys and values trimmed).
std::vector<std::pair<std::string, std::string>> GetProfileSection(const std::string& file,
                                                                   const std::string& section);

// The section names of a file in file order.
std::vector<std::string> GetProfileSectionNames(const std::string& file);

// Writes a key, creating the file and the section when missing. False when the file cannot be
// written.
bool WriteProfileString(const std::string& file, const std::string& section,
                        const std::string& key, const std::string& value);

bool DeleteProfileKey(const std::string& file, const std::string& section,
                      const std::string& key);
bool DeleteProfileSection(const std::string& file, const std::string& section);

}  // namespace platform
