// Stand-in for FormatMessage from the system message table (language-neutral): the text of a
// Windows error number, as the stand-ins of this folder set them (GetLastOsError).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The system's message for `error`, ended by CR LF as Windows gives it; "Unknown error 0x%X\r\n"
// for a number the table does not hold.
std::string SystemErrorMessage(std::uint32_t error);
// The message on one line with its number, for a box that says why something failed:
// "There is not enough space on the disk. (OS error 112)".
std::string SystemErrorReason(std::uint32_t error);

}  // namespace platform
