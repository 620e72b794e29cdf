// The pass text of the RDT log read-out: the factory-bad and RDT-bad block counts per CE of the
// slot's block-count record, one tile line each.
#pragma once

#include <string>

#include "slot_engine/block_info_record.h"
#include "slot_engine/ce_numbering.h"

// "Pass*CE:OB/RB*" and the 16 entries "%02d:%d/%d", "*"-separated (none after the last). Entry i
// is CE position i, on channel 0 for i below 8 and on channel 1 from 8 on: the four planes of
// the CE index at that position (`ces`) on that channel; 0/0 where no CE sits.
std::string RDTPassText(const BlockInfoRecord& record, const CeNumbering& ces);
