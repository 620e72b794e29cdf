// Several keys of one profile file read and changed in one rewrite, through ModifyProfile
// (profile.h), with the profile functions' own rules for names, values and numbers.
#pragma once

#include <functional>
#include <string>

namespace platform {

class CIniDocument;

// The keys of one file as EditProfile lends them to a change: read as GetProfileInt reads
// them, set as WriteProfileString sets them (a name or value it refuses is refused here too:
// false, and that key is left as it was).
class ProfileEdit {
public:
    explicit ProfileEdit(CIniDocument& document) : m_Document(document) {}
    int GetInt(const std::string& section, const std::string& key, int def) const;
    bool Set(const std::string& section, const std::string& key, const std::string& value);

private:
    CIniDocument& m_Document;
};

// The file is read under its lock, `change` reads and sets its keys, and the result replaces the
// file in one atomic rewrite, so the file (also after a full disk or a crash) holds every change
// or none. False when the file cannot be read or written; the last OS error tells why.
bool EditProfile(const std::string& file, const std::function<void(ProfileEdit&)>& change);

}  // namespace platform
