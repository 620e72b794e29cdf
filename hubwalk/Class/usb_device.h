// USBDevice: the context of one ListVlDevice call (logging wanted, system type, the USB tree
// being walked) and the debug log dout.log, which a field engineer switches on by creating the
// file in the current folder.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class UsbTopology;
}

namespace hubwalk {

class USBDevice {
public:
    // Fills OSType and writes the two context lines to the debug log.
    USBDevice();

    std::int32_t OSType = 1;  // 0: Windows XP; 1: any other system
    std::uint8_t LogEnabled = 0;
    platform::UsbTopology* Topology = nullptr;  // the tree of this call; owned by the caller
};

// Appends one line (the text, then CR LF) to .\dout.log when that file exists, under the named
// semaphore "VL_Semaphore".
void WriteDebugLog(const USBDevice& context, const std::string& text);

// The detail lines: written only when the caller asked for logging.
void WriteDetailLog(const USBDevice& context, const std::string& text);

// The system's product description.
std::string GetOsVersionString();

// The unit's start-up and shut-down, run when the library is loaded and unloaded and exported
// for programs that load it: both count their calls; the first start-up creates the debug log's
// semaphore; the shut-down releases nothing.
void CtrldeviceInitialize();
void CtrldeviceFinalize();
// Closes the debug log's semaphore when the library is unloaded, so a library loaded and freed
// again leaks nothing. A later debug line opens it anew.
void CloseDebugLogSemaphore();

}  // namespace hubwalk
