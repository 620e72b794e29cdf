// ComPort: a serial port used through a handle variable that the caller keeps (null: no port
// connected). Connect applies the caller's time-outs and the port settings and remembers the
// port's previous time-outs, which the same object's Disconnect restores.
#pragma once

#include "platform/serial_port.h"

namespace hubwalk {

class ComPort {
public:
    bool Connect(const char* portName, const char* definition, void** handle,
                 signed char readTimeout, signed char writeTimeout);
    bool Disconnect(void** handle);
    bool Tx(void** handle, const char* text);
    bool Rx(void** handle, char* buffer);  // at least kRxBufferSize bytes

    // The platform port behind a handle variable's value (kInvalidSerialHandle for none).
    static platform::SerialHandle PortOf(void* handle);

    static constexpr int kRxMaxBytes = 1024;
    static constexpr int kRxBufferSize = kRxMaxBytes + 1;

private:
    platform::SerialTimeouts m_Applied{};
    platform::SerialTimeouts m_Saved{};
    bool m_Connected = false;
};

}  // namespace hubwalk
