// The messages of the Windows error numbers that the platform stand-ins set.
#include "platform/system_message.h"

#include <utility>

#include "platform/text.h"

namespace platform {
namespace {

// Searched from front to back by SystemErrorMessage, so the order is free, but each number should
// appear once: the first match wins. The texts carry no line end; it is added on return.
constexpr std::pair<std::uint32_t, const char*> kMessages[] = {
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {21, "The device is not ready."},
    {31, "A device attached to the system is not functioning."},
    {80, "The file exists."},
    {87, "The parameter is incorrect."},
    {112, "There is not enough space on the disk."},
    {121, "The semaphore timeout period has expired."},
    {126, "The specified module could not be found."},
    {145, "The directory is not empty."},
    {183, "Cannot create a file when that file already exists."},
    {267, "The directory name is invalid."},
    {1117, "The request could not be performed because of an I/O device error."},
    {1167, "The device is not connected."},
};

}  // namespace

std::string SystemErrorMessage(std::uint32_t error) {
    for (const auto& [number, text] : kMessages) {
        if (number == error) {
            return std::string(text) + "\r\n";
        }
    }
    // The number is shown in upper-case hexadecimal without leading zeros: 50 gives "Unknown error
    // 0x32".
    return Format("Unknown error 0x%X\r\n", error);
}

// Builds on SystemErrorMessage, so an unlisted number still gives a usable line: 50 becomes
// "Unknown error 0x32 (OS error 50)", in hexadecimal and then in decimal.
std::string SystemErrorReason(std::uint32_t error) {
    std::string message = SystemErrorMessage(error);
    // The line end has to go first, or the number would land on a second line.
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n')) {
        message.pop_back();
    }
    return message + " (OS error " + std::to_string(error) + ")";
}

}  // namespace platform
