// The error-code map: turns a step's error code ("I_x24") into the number the report, the slot
// tile and the result pages print ("0x417").
//
// Threading: the map is written only on the user-interface thread, by InitErrorCodeMap before any
// job runs and by ClearErrorCodeMap after every job has ended. Between those points it does not
// change, so slot workers and result-page threads read it concurrently without a lock.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Code text to number, ordered by byte-wise text comparison. Holds 342 entries once filled.
extern std::map<std::string, std::int32_t> ErrorCodeMap;

// Empties the map, then inserts every code with its category base plus its position; fills the
// added codes beside it.
void InitErrorCodeMap();

// Empties the map and the added codes.
void ClearErrorCodeMap();

// The error-code list the Error List dialog shows (Configuration\System\ErrorCodeList.txt), made
// from the map's codes and the added ones: one line per code in number order,
// "<number>\t<description>\t<code>\r\n" (the number as the tile shows it, what to do, the code as
// the results list writes it, with "x" where a step puts its own letter), and last the row of
// 0xFFF, the number of a code the map lacks, with an empty code.
std::string ErrorCodeListText();

// What an operator does about `code` (slot_engine/error_code_descriptions.cpp): the code's own
// text, else its class's; a code of no class (and "") gets the text of the 0xFFF row.
std::string ErrorCodeDescription(const std::string& code);

// The codes the station reports beyond the map, each with a number of its own on a free place of
// its category (after the category's last); none equals a number of the map. Filled and emptied
// with the map.
const std::map<std::string, std::int32_t>& AddedErrorCodes();

// The lookup behind CSlotDevice::GetErrorCodeNumber. A text whose second character is not an
// underscore is returned unchanged. Otherwise the code is looked up as given, then with "x" as its
// step letter (third character), each time in the map and then in the added codes; the number
// found, or 0xFFF, is returned as "0x%03X".
std::string LookupErrorCodeNumber(std::string code);
