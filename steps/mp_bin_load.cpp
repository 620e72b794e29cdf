/*
 * Builds the option sets handed to the MP BIN loader, each by overriding fields on the struct's
 * defaults or on another preset. Flash programming starts from PRAM programming and microcode from
 * flash verification, so a change to either base also reaches the preset built on it.
 */
#include "steps/mp_bin_load.h"

#include <utility>

MPBinLoad MPBinLoad::ForPramProgramming(Firmware firmware) {
    MPBinLoad load;
    load.firmware = firmware;
    load.stepLetter = 'C';
    load.writePathLine = true;
    load.openPasses = 2;
    load.retryLine = "ISPPRAM, retry Create BIN File handle!!";
    load.longOpenMessage = true;
    load.sumFailureMessage = "MP Bin Code Fail";
    load.sumFailureBox = true;
    load.checksumMode = 0;
    load.rdtRequired = firmware == Firmware::kRDT;
    return load;
}

MPBinLoad MPBinLoad::ForFlashProgramming(Firmware firmware, std::string binTypeOverride) {
    // The two open passes, the long open message, the sum failure box and the RDT requirement
    // carry over from here.
    MPBinLoad load = ForPramProgramming(firmware);
    load.stepLetter = 'F';
    load.retryLine = "ISPFlash, retry Create BIN File handle!!";
    load.binTypeOverride = std::move(binTypeOverride);
    load.writeBinTypeLine = true;
    load.checksumMode = 1;
    return load;
}

MPBinLoad MPBinLoad::ForFlashVerify() {
    MPBinLoad load;
    load.binTypeRule = BinTypeRule::kMPOnly;
    return load;
}

MPBinLoad MPBinLoad::ForMicrocode(std::vector<std::uint8_t>& destination) {
    MPBinLoad load = ForFlashVerify();
    // Only the address is kept, so the vector must outlive the returned value.
    load.ownDestination = &destination;
    return load;
}

MPBinLoad MPBinLoad::ForCardInfo(std::string filePath, std::string binType, bool byFlashId) {
    MPBinLoad load;
    load.stepLetter = 'C';
    load.filePath = std::move(filePath);
    load.binTypeRule = byFlashId ? BinTypeRule::kFlashTable : BinTypeRule::kGiven;
    load.binType = std::move(binType);
    load.sumFailureMessage = "MP Bin Code Fail!!!";
    load.failuresInBox = true;
    load.checksumMode = 4;
    return load;
}
