/*
 * Opens, uses and closes a serial port through a handle value kept in the caller's variable.
 * HandleOf and PortOf convert between that value and the platform's port number, and each public
 * call begins from it. Connect needs a null variable and saves the old time-outs before setting
 * new ones; Disconnect puts them back, closes the port and makes the variable null again.
 */
#include "hubwalk/Class/com_port.h"

#include <cstdint>
#include <cstring>

namespace hubwalk {
namespace {

// The caller's variable holds a Windows-like handle: null for no port, all ones for a failed
// open, else the port's handle + 1 (so that a port handle is never null).
void* const kInvalidHandleValue = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));

platform::SerialHandle PortOfVariable(void* const* handle) {
    return handle == nullptr ? platform::kInvalidSerialHandle : ComPort::PortOf(*handle);
}

// Port 0 becomes handle 1, and PortOf subtracts the 1 again; both must change together.
void* HandleOf(platform::SerialHandle port) {
    if (port == platform::kInvalidSerialHandle) {
        return kInvalidHandleValue;
    }
    return reinterpret_cast<void*>(port + 1);
}

// Sign extension: 10 stays 10, but -1 becomes 0xFFFFFFFF, the largest time-out value.
std::uint32_t Widen(signed char value) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

}  // namespace

platform::SerialHandle ComPort::PortOf(void* handle) {
    if (handle == nullptr || handle == kInvalidHandleValue) {
        return platform::kInvalidSerialHandle;
    }
    return reinterpret_cast<std::intptr_t>(handle) - 1;
}

bool ComPort::Connect(const char* portName, const char* definition, void** handle,
                      signed char readTimeout, signed char writeTimeout) {
    // A failed open leaves all ones in the variable, so the caller must set it to null before
    // trying again.
    if (handle == nullptr || *handle != nullptr || portName == nullptr) {
        return false;
    }
    const platform::SerialHandle port = platform::OpenSerialPort(portName);
    *handle = HandleOf(port);
    if (port == platform::kInvalidSerialHandle) {
        return false;
    }
    platform::GetSerialTimeouts(port, m_Saved);
    m_Applied.ReadIntervalTimeout = Widen(readTimeout);
    m_Applied.ReadTotalTimeoutMultiplier = Widen(readTimeout);
    m_Applied.ReadTotalTimeoutConstant = Widen(readTimeout);
    m_Applied.WriteTotalTimeoutMultiplier = Widen(writeTimeout);
    m_Applied.WriteTotalTimeoutConstant = Widen(writeTimeout);
    platform::SetSerialTimeouts(port, m_Applied);
    // A definition the platform rejects leaves the port's previous settings in force.
    platform::SerialSettings settings;
    platform::GetSerialSettings(port, settings);
    platform::BuildSerialSettings(definition != nullptr ? definition : "9600,N,8,1", settings);
    platform::SetSerialSettings(port, settings);
    m_Connected = true;
    return true;
}

bool ComPort::Disconnect(void** handle) {
    const platform::SerialHandle port = PortOfVariable(handle);
    if (port == platform::kInvalidSerialHandle) {
        return false;
    }
    // An object that did not open this port has no time-outs of it in m_Saved, so it closes the
    // port without restoring.
    if (m_Connected) {
        platform::SetSerialTimeouts(port, m_Saved);
    }
    platform::CloseSerialPort(port);
    *handle = nullptr;
    m_Connected = false;
    return true;
}

bool ComPort::Tx(void** handle, const char* text) {
    if (text == nullptr) {
        return false;
    }
    // The byte count is dropped; the result is that of WriteSerial. The terminating NUL is not
    // sent.
    std::size_t written = 0;
    return platform::WriteSerial(PortOfVariable(handle), text, std::strlen(text), written);
}

bool ComPort::Rx(void** handle, char* buffer) {
    if (buffer == nullptr) {
        return false;
    }
    // Reading into a local array leaves the caller's buffer untouched on failure. A full read of
    // 1024 bytes puts the NUL at index 1024, hence kRxBufferSize.
    char received[kRxMaxBytes];
    std::size_t count = 0;
    if (!platform::ReadSerial(PortOfVariable(handle), received, sizeof received, count) ||
        count == 0) {
        return false;
    }
    std::memcpy(buffer, received, count);
    buffer[count] = '\0';
    return true;
}

}  // namespace hubwalk
