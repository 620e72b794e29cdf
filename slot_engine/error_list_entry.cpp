#include "slot_engine/error_list_entry.h"

#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/text.h"

bool WriteErrorListEntry(CRecordKeyBook& book, const std::string& errorLog,
                         const platform::CalendarTime& t, std::int32_t slotNo,
                         const std::string& serial, const std::string& value) {
    const RecordKey key{platform::Format("[%02d-%02d-%02d %02d:%02d:%02d]   SlotNo:%02d", t.year,
                                         t.month, t.day, t.hour, t.minute, t.second, slotNo),
                        "   SN:" + serial};
    const platform::FileLock lock(errorLog);
    // The key holds the serial number: an entry of the same key spelled alike is this card's,
    // unless the card has no number.
    return book.Write(errorLog, "Error List", key, value,
                      [&](std::string_view existing, std::string_view) {
                          return !serial.empty() && existing.ends_with(key.tail);
                      });
}
