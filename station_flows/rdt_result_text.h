// The pass text of the RDT log read-out: the factory-bad and RDT-bad block counts per CE of the
// slot's block-count record, one tile line each.
#pragma once

#include <string>

#include "slot_engine/block_info_record.h"

// "Pass*CE:OB/RB*" and the 16 entries "%02d:%d/%d", "*"-separated (none after the last). Entry i
// sums the four planes of CE i on channel 0 for i below 8 and on channel 1 from 8 on.
std::string RDTPassText(const BlockInfoRecord& record);
