// The keys of the records that every slot, and every station program writing the same log folder,
// adds to one INI section: the results list, the serial-number record (SATA_RecordSN.ini) and the
// Error_ log. Their keys hold a time to the second and a slot number, so two drives can meet on
// one key: same-numbered slots of two programs that start and end in the same seconds, or two
// failures without a serial number. A record never replaces another drive's: it then goes under
// its key with "#2" ("#3", ...) after the slot part (after the time where the key holds no
// slot), the first such key that is free. The same drive writing its record again replaces its
// own entry, as a rewrite of the plain key does.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A record's key in two parts: the suffix goes between them.
struct RecordKey {
    std::string head;  // up to and including the slot part (or the time)
    std::string tail;  // the rest, often just "]"

    std::string Plain() const { return head + tail; }
    // The key with "#n" after its head (n from 2 on).
    std::string Suffixed(int n) const;
};

// Whether an entry already on the disk, with its key as the file spells it and its value, is a
// record of the drive now writing (for example: it names the drive's serial number).
using RecordOwnerTest = std::function<bool(std::string_view key, std::string_view value)>;

namespace platform {
class CIniDocument;
}

// The key for the record among the section's `entries`: the plain key when it is free or holds
// an entry `isOwn` accepts, else the first suffixed key that is. Keys match without regard to
// letter case, as the profile functions match them.
std::string ChooseRecordKey(const std::vector<std::pair<std::string, std::string>>& entries,
                            const RecordKey& key, const RecordOwnerTest& isOwn);
// The same among the entries of the section `section` of a document, in one walk of it.
std::string ChooseRecordKey(const platform::CIniDocument& document, std::string_view section,
                            const RecordKey& key, const RecordOwnerTest& isOwn);

// The keys one drive's records went under, so that its own later write of a record replaces its
// entry even when nothing in the entry tells the drive (a failure without a serial number). One
// book per slot device context, emptied when a new card's report starts.
class CRecordKeyBook {
public:
    // Writes the record under the key ChooseRecordKey gives, counting the entries this book
    // wrote as the drive's own besides those `isOwn` accepts: the file is read once, the key
    // chosen among its entries and the file written once. `alsoChange`, when given, edits the
    // document after the record is in, for the same write. The caller holds the file's
    // FileLock, so no other station program adds an entry between the choice and the write.
    // False when the write failed (the reason in GetLastOsError).
    bool Write(const std::string& file, const std::string& section, const RecordKey& key,
               const std::string& value, const RecordOwnerTest& isOwn,
               const std::function<void(platform::CIniDocument&)>& alsoChange = {});
    void Clear() { m_Keys.clear(); }

private:
    std::map<std::string, std::string> m_Keys;  // file, section and plain key → key written
};
