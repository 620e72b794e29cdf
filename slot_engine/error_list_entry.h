// The station's Error_ log entry of one failure, written by the failure report of the slot and by
// the slot job's station logs: "[2018-12-05 08:03:09]   SlotNo:03   SN:<serial>" = value, in
// [Error List]. Another station program may write the same log: the entry goes in under the
// file's FileLock and never in place of another card's entry; a second card's failure of the
// same slot, second and serial number (none) goes under "...SlotNo:03#2   SN:".
#pragma once

#include <cstdint>
#include <string>

#include "slot_engine/shared_record_key.h"

namespace platform {
struct CalendarTime;
}

// `book` is the card's (its own earlier entry under the key is replaced). False when the write
// failed.
bool WriteErrorListEntry(CRecordKeyBook& book, const std::string& errorLog,
                         const platform::CalendarTime& t, std::int32_t slotNo,
                         const std::string& serial, const std::string& value);
