#include "slot_engine/shared_record_key.h"

#include "platform/device_io.h"
#include "platform/ini_document.h"
#include "platform/name_case.h"
#include "platform/profile.h"
#include "platform/text.h"

std::string RecordKey::Suffixed(int n) const {
    return head + platform::Format("#%d", n) + tail;
}

namespace {

// The number of a key among the record's keys: 1 for the plain key, n for the key suffixed "#n"
// (n from 2 on, as Suffixed writes it), 0 for any other key.
int KeyNumber(std::string_view existing, const RecordKey& key) {
    const std::size_t outer = key.head.size() + key.tail.size();
    if (existing.size() < outer ||
        !platform::EqualsNoCase(existing.substr(0, key.head.size()), key.head) ||
        !platform::EqualsNoCase(existing.substr(existing.size() - key.tail.size()), key.tail)) {
        return 0;
    }
    const std::string_view middle = existing.substr(key.head.size(), existing.size() - outer);
    if (middle.empty()) {
        return 1;
    }
    // "#2" ... "#999999999": digits as "%d" writes them, no leading zero.
    if (middle.size() < 2 || middle.size() > 10 || middle[0] != '#' || middle[1] == '0') {
        return 0;
    }
    int n = 0;
    for (const char c : middle.substr(1)) {
        if (c < '0' || c > '9') {
            return 0;
        }
        n = n * 10 + (c - '0');
    }
    return n >= 2 ? n : 0;
}

// The choice among a section's entries, fed one entry at a time in file order: the first entry
// of a key is the one that counts, as for the profile functions.
class KeyChoice {
public:
    KeyChoice(const RecordKey& key, const RecordOwnerTest& isOwn) : m_Key(key), m_IsOwn(isOwn) {}

    void Take(std::string_view existing, std::string_view value) {
        const int n = KeyNumber(existing, m_Key);
        if (n != 0 && !m_Seen.count(n)) {
            m_Seen[n] = m_IsOwn(existing, value);
        }
    }
    std::string Chosen() const {
        // The plain key, else the first suffix that is free or the drive's own; one of the first
        // (entries seen + 2) numbers is.
        int n = 1;
        for (auto seen = m_Seen.find(n); seen != m_Seen.end() && !seen->second;
             seen = m_Seen.find(n)) {
            n = n == 1 ? 2 : n + 1;
        }
        return n == 1 ? m_Key.Plain() : m_Key.Suffixed(n);
    }

private:
    const RecordKey& m_Key;
    const RecordOwnerTest& m_IsOwn;
    std::map<int, bool> m_Seen;  // key number → the drive's own
};

std::string BookKey(const std::string& file, const std::string& section, const std::string& key) {
    return platform::ToUpperAscii(file + '\n' + section + '\n' + key);
}

}  // namespace

std::string ChooseRecordKey(const std::vector<std::pair<std::string, std::string>>& entries,
                            const RecordKey& key, const RecordOwnerTest& isOwn) {
    KeyChoice choice(key, isOwn);
    for (const auto& [existing, value] : entries) {
        choice.Take(existing, value);
    }
    return choice.Chosen();
}

std::string ChooseRecordKey(const platform::CIniDocument& document, std::string_view section,
                            const RecordKey& key, const RecordOwnerTest& isOwn) {
    KeyChoice choice(key, isOwn);
    document.ForEachEntry(section, [&](std::string_view existing, std::string_view value) {
        choice.Take(existing, value);
    });
    return choice.Chosen();
}

bool CRecordKeyBook::Write(const std::string& file, const std::string& section,
                           const RecordKey& key, const std::string& value,
                           const RecordOwnerTest& isOwn,
                           const std::function<void(platform::CIniDocument&)>& alsoChange) {
    if (!platform::ValidProfileEntry(section, key.Plain(), value)) {
        platform::SetLastOsError(platform::kErrorInvalidParameter);
        return false;
    }
    const std::string name(platform::TrimIniBlanks(section));
    const std::string bookKey = BookKey(file, section, key.Plain());
    const auto written = m_Keys.find(bookKey);
    std::string chosen;
    // Read afresh: another station program may have added entries since this one last looked.
    const bool done = platform::ModifyProfile(file, [&](platform::CIniDocument& document) {
        chosen = ChooseRecordKey(document, name, key,
                                 [&](std::string_view existing, std::string_view entry) {
                                     return (written != m_Keys.end() &&
                                             platform::EqualsNoCase(existing, written->second)) ||
                                            isOwn(existing, entry);
                                 });
        document.Set(name, platform::TrimIniBlanks(chosen), value);
        if (alsoChange) {
            alsoChange(document);
        }
        return true;
    });
    if (done) {
        m_Keys[bookKey] = chosen;
    }
    return done;
}
