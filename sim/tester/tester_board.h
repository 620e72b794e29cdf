// The SATA tester board: the 08 F2 vendor CDBs by class (byte 2), INQUIRY for discovery, and the
// ATA tunnels to the drive. Each class has a small handler; class 50 dispatches once more by its
// function code (byte 3). To answer a new class or function, add a handler in the file of its
// topic (tester_functions.cpp, tester_power.cpp) and list it in TesterClassHandler or
// TesterFunctionHandler.
#pragma once

#include <array>
#include <cstdint>

#include "sim/sim_slot.h"

namespace sim {

using TesterHandler = ScsiReply (*)(SimSlot&, const std::uint8_t* cdb, const Transfer&);

inline constexpr std::size_t kUsbPageBytes = 528;

// The handler of an 08 F2 class or of a class-50 function; null when the tester has none.
TesterHandler TesterClassHandler(std::uint8_t testerClass);
TesterHandler TesterFunctionHandler(std::uint8_t function);

// The tester's answers.
void BuildUsbPage(const SimSlot& slot, std::uint8_t* page528);
void BuildCardDetectRecord(const SimSlot& slot, std::uint8_t* record16);
// INQUIRY data (36 bytes): vendor, product and revision, blank-padded.
void BuildInquiry(const char* vendor, const char* product, const char* revision,
                  std::uint8_t* data36);

// Copies an answer of `size` bytes into a data-in transfer (as much as fits; the rest of the
// transfer is cleared).
ScsiReply ReturnAnswer(const Transfer& transfer, const std::uint8_t* answer, std::size_t size);

// Class 50 functions and the power classes (tester_functions.cpp, tester_power.cpp).
ScsiReply HandleTesterFunction(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer);
ScsiReply HandlePowerOnOff(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer);
ScsiReply HandleResetCard(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer);
ScsiReply HandleResetTester(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer);
ScsiReply HandleShortTest(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer);

}  // namespace sim
