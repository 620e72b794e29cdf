// The header of the MP BIN firmware file that the product configuration names, as the summary
// page shows it under "ISP Firmware - Header Info.": build time, header marks, IC type and dash
// version, and the sizes and check sums of the PRAM and flash code.
//
// The file is stored scrambled and may be a container of several images, so the header is that
// of the first image after the bytes are restored (file_formats/mp_bin_format.h). Every number
// of a container is checked against the file before it is used; an image shorter than its
// header shows zeros where its bytes end.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "file_formats/mp_bin_format.h"

using FirmwareHeaderBytes = std::array<std::uint8_t, mpbin::kHeaderSize>;

// The nine lines of a header, each ending in a carriage return.
std::vector<std::string> FirmwareHeaderLines(const FirmwareHeaderBytes& header);

// [Device Info] ISP_MPBINCode of .\param.ini without trailing white space; empty unless the
// configured controller is a BR6120 one.
std::string LegacyMPBinFileName(bool isBR6120);

struct FirmwareHeaderRead {
    enum class Outcome {
        kShown,   // `lines` hold the header
        kNoFile,  // no name, or no file under either name: nothing to show, nothing to say
        kFailed,  // `message` tells the operator why
    };
    Outcome outcome = Outcome::kNoFile;
    std::vector<std::string> lines;
    std::string message;
};

// Reads the header of the file `fileName`, or, when that does not open, of the file of the same
// last name component in `workFolder`.
FirmwareHeaderRead ReadFirmwareHeader(const std::string& fileName, const std::string& workFolder,
                                      std::uint8_t restoreConstant);
