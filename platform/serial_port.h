// Stand-in for the Windows serial-port functions (CreateFile on a COM port, GetCommTimeouts,
// SetCommTimeouts, GetCommState, BuildCommDCB, SetCommState, ReadFile, WriteFile, CloseHandle).
//
// Port names: "COMn" (or "\\.\COMn") is the n-th serial port of the PC, /dev/ttyS(n-1) on Linux;
// any other name is a host device path (a USB serial adapter such as /dev/ttyUSB0, a
// pseudo-terminal). Reads and writes keep the Windows time-out rules, so callers written for
// COMMTIMEOUTS behave the same here.
//
// Every back end defines everything declared here except BuildSerialSettings
// (platform/serial_definition.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

using SerialHandle = std::intptr_t;
inline constexpr SerialHandle kInvalidSerialHandle = -1;

// COMMTIMEOUTS: milliseconds.
struct SerialTimeouts {
    std::uint32_t ReadIntervalTimeout = 0;
    std::uint32_t ReadTotalTimeoutMultiplier = 0;
    std::uint32_t ReadTotalTimeoutConstant = 0;
    std::uint32_t WriteTotalTimeoutMultiplier = 0;
    std::uint32_t WriteTotalTimeoutConstant = 0;
};

// The part of the device control record a definition text sets.
struct SerialSettings {
    std::uint32_t BaudRate = 9600;
    char Parity = 'N';  // N, E, O, M or S
    std::uint8_t DataBits = 8;
    std::uint8_t StopBits = 1;  // 1 or 2 (1.5 is taken as 2)
};

// The host path behind a port name (see above).
std::string SerialPortHostPath(const std::string& portName);

// Opens the port for reading and writing, not shared, existing device only. kInvalidSerialHandle
// when it does not open.
SerialHandle OpenSerialPort(const std::string& portName);
void CloseSerialPort(SerialHandle handle);

bool GetSerialTimeouts(SerialHandle handle, SerialTimeouts& timeouts);
bool SetSerialTimeouts(SerialHandle handle, const SerialTimeouts& timeouts);

// BuildCommDCB: fills `settings` from a definition, either in the mode form "9600,N,8,1" or in
// the keyword form "baud=9600 parity=N data=8 stop=1"; fields the text leaves out keep their
// value. False (and `settings` unchanged) for a text it cannot read.
bool BuildSerialSettings(const std::string& definition, SerialSettings& settings);
bool GetSerialSettings(SerialHandle handle, SerialSettings& settings);
bool SetSerialSettings(SerialHandle handle, const SerialSettings& settings);

// ReadFile: up to `size` bytes, waiting as the port's time-outs say: with all read time-outs 0
// until `size` bytes arrived; with the interval at its largest value and both totals 0 only what
// is waiting; otherwise until the total time-out (multiplier x size + constant) or until the
// interval time-out passes between two bytes. False when the handle is not an open port.
bool ReadSerial(SerialHandle handle, void* buffer, std::size_t size, std::size_t& bytesRead);
// WriteFile: all `size` bytes, or as many as the total write time-out allows.
bool WriteSerial(SerialHandle handle, const void* data, std::size_t size,
                 std::size_t& bytesWritten);

}  // namespace platform
