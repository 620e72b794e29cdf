// The names under which the station binds Hubwalk's exports at run time, and the types of the
// exported functions. One place for both sides: the library defines the functions with these
// types, the station resolves them by these names.
//
// A Windows build exports the decorated names its compiler gave the functions; an ELF library
// exports the plain C names.
#pragma once

#include "hubwalk/abi/root_device.h"

extern "C" {
// ListVlDevice: walks the USB tree into the caller's record; a null record does nothing.
using ListVlDeviceFunction = void (*)(ROOT_Device* root);
// The serial-port exports: the caller keeps the port handle in its own variable (null: no port).
using ComPortConnectFunction = bool (*)(const char* portName, const char* definition, void** handle,
                                        signed char readTimeout, signed char writeTimeout);
using ComPortDisconnectFunction = bool (*)(void** handle);
using ComPortTxFunction = bool (*)(void** handle, const char* text);
using ComPortRxFunction = bool (*)(void** handle, char* buffer);  // at least 1025 bytes
// The device check export (standard-call convention on 32-bit Windows).
using CheckVelmorUfdFunction = bool (*)(unsigned char* first, unsigned char* second, bool flag);
// The walk unit's start-up and shut-down, also run by the library's own load and unload.
using CtrldeviceStartupFunction = void (*)();
}

namespace hubwalk {

#ifdef _WIN32
inline constexpr char kHubwalkLibraryPath[] = ".\\Configuration\\System\\Hubwalk.dll";
inline constexpr char kListVlDeviceExport[] = "@ListVlDevice$qp11ROOT_Device";
inline constexpr char kComPortConnectExport[] = "@ComPort_Connect$qpct1ppvcc";
inline constexpr char kComPortDisconnectExport[] = "@ComPort_Disconnect$qppv";
inline constexpr char kComPortTxExport[] = "@ComPort_Tx$qppvpc";
inline constexpr char kComPortRxExport[] = "@ComPort_Rx$qppvpc";
inline constexpr char kCheckVelmorUfdExport[] = "@Check_Velmor_UFD$qqspuct1o";
inline constexpr char kCtrldeviceInitializeExport[] = "@@Ctrldevice@Initialize";
inline constexpr char kCtrldeviceFinalizeExport[] = "@@Ctrldevice@Finalize";
#else
inline constexpr char kHubwalkLibraryPath[] = ".\\Configuration\\System\\Hubwalk.so";
inline constexpr char kListVlDeviceExport[] = "ListVlDevice";
inline constexpr char kComPortConnectExport[] = "ComPort_Connect";
inline constexpr char kComPortDisconnectExport[] = "ComPort_Disconnect";
inline constexpr char kComPortTxExport[] = "ComPort_Tx";
inline constexpr char kComPortRxExport[] = "ComPort_Rx";
inline constexpr char kCheckVelmorUfdExport[] = "Check_Velmor_UFD";
inline constexpr char kCtrldeviceInitializeExport[] = "Ctrldevice_Initialize";
inline constexpr char kCtrldeviceFinalizeExport[] = "Ctrldevice_Finalize";
#endif

}  // namespace hubwalk
