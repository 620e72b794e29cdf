#include "slot_engine/shared_record_key.h"

#include "platform/file_system.h"
#include "platform/ini_document.h"
#include "platform/name_case.h"
#include "platform/profile.h"
#include "platform/text.h"

std::string RecordKey::Suffixed(int n) const {
    return head + platform::Format("#%d", n) + tail;
}

std::string ChooseRecordKey(const std::vector<std::pair<std::string, std::string>>& entries,
                            const RecordKey& key, const RecordOwnerTest& isOwn) {
    const auto usable = [&](const std::string& candidate) {
        for (const auto& [existing, value] : entries) {
            if (platform::EqualsNoCase(existing, candidate)) {
                return isOwn(existing, value);
            }
        }
        return true;
    };
    if (const std::string plain = key.Plain(); usable(plain)) {
        return plain;
    }
    // One of the first entries.size() + 1 suffixes is free.
    int n = 2;
    while (!usable(key.Suffixed(n))) {
        ++n;
    }
    return key.Suffixed(n);
}

namespace {

std::string BookKey(const std::string& file, const std::string& section, const std::string& key) {
    return platform::ToUpperAscii(file + '\n' + section + '\n' + key);
}

}  // namespace

bool CRecordKeyBook::Write(const std::string& file, const std::string& section,
                           const RecordKey& key, const std::string& value,
                           const RecordOwnerTest& isOwn) {
    // Read afresh: another station program may have added entries since this one last looked.
    std::string bytes;
    platform::ReadWholeFile(file, bytes);
    const auto entries = platform::CIniDocument(bytes).Section(platform::TrimIniBlanks(section));

    const std::string bookKey = BookKey(file, section, key.Plain());
    const auto written = m_Keys.find(bookKey);
    const std::string chosen =
        ChooseRecordKey(entries, key, [&](std::string_view existing, std::string_view entry) {
            return (written != m_Keys.end() && platform::EqualsNoCase(existing, written->second)) ||
                   isOwn(existing, entry);
        });
    if (!platform::WriteProfileString(file, section, chosen, value)) {
        return false;
    }
    m_Keys[bookKey] = chosen;
    return true;
}
