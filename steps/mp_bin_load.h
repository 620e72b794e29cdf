// What a step asks of CSlotDevice::LoadMPBinImage: one loader for every caller of the MP BIN
// firmware image (PRAM programming, flash programming, flash verification, microcode download
// and the card-information PRAM load). The presets give each caller's form; a caller changes
// a field only where its step says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MPBinLoad {
    enum class Firmware { kMP, kRDT };
    // How a container's bin type is chosen.
    enum class BinTypeRule {
        kConfigured,  // [Flash Info] Flh_RDTBinType / Flh_MPBinType and the second-bin rule
        kMPOnly,      // [Flash Info] Flh_MPBinType
        kGiven,       // `binType` as given
        // The drive's flash ID (CheckFlashID, no comparison) looked up in the flash database
        // when the station uses it, else in the container's flash table.
        kFlashTable,
    };

    Firmware firmware = Firmware::kMP;
    char stepLetter = 'F';  // replaces the x of the loader's and the header check's ids
    std::string filePath;   // empty: [Device Info] ISP_RDTBINCode / ISP_MPBINCode of param.ini
    BinTypeRule binTypeRule = BinTypeRule::kConfigured;
    std::string binType;              // kGiven
    std::string binTypeOverride;      // non-empty replaces the chosen bin type
    bool writeBinTypeLine = false;    // "New Bin Type = %s"
    bool writePathLine = false;       // the first path candidate as a plain line
    int openPasses = 1;               // passes over both path candidates
    const char* retryLine = nullptr;  // written after a pass in which both failed
    bool longOpenMessage = false;     // the open failure names the error code and both paths
    const char* sumFailureMessage = "MP Bin Code Fail!";
    bool sumFailureBox = false;  // a modal "MP Bin Code Fail" box before the report
    bool failuresInBox = false;  // every failure in a message box instead of the report
    std::int32_t checksumMode = 1;
    bool rdtRequired = false;
    // Where the image goes: the slot's 2 MB image buffer (m_PageBuffer1), or, when set, this
    // vector, resized to the image.
    std::vector<std::uint8_t>* ownDestination = nullptr;

    // The station's PRAM programming (letter C, PRAM code checksum).
    static MPBinLoad ForPramProgramming(Firmware firmware);
    // The firmware programming into flash (letter F, normal code checksum).
    static MPBinLoad ForFlashProgramming(Firmware firmware, std::string binTypeOverride);
    // The firmware verification on flash (letter F).
    static MPBinLoad ForFlashVerify();
    // The microcode download (letter F) into the step's own buffer.
    static MPBinLoad ForMicrocode(std::vector<std::uint8_t>& destination);
    // The card-information PRAM load: the file the caller names, opened once, no checksum,
    // failures shown in a message box; the bin type as given, or by the drive's flash ID when
    // `byFlashId`.
    static MPBinLoad ForCardInfo(std::string filePath, std::string binType, bool byFlashId);
};
