// The check of a serial number scanned for a slot in the serial-number scan dialog.
#pragma once

#include <string>

// Why the scanned text is refused: a length outside 1 to 20 characters, or the same text already
// held for one of slots 1 to 8 (gSlotBarcodeSN); empty when it is taken.
std::string ScannedSerialNumberRefusal(const std::string& text);
