// The exports of the Hubwalk shared library and its load and unload hooks.
#include "hubwalk/Class/com_port.h"
#include "hubwalk/Class/ctrl_device.h"
#include "hubwalk/abi/hubwalk_exports.h"

#include <type_traits>

// C linkage leaves the names undecorated, as the station looks them up on ELF systems; default
// visibility keeps them exported even when the library is built with hidden symbols.
#define HUBWALK_EXPORT extern "C" __attribute__((visibility("default")))

HUBWALK_EXPORT void ListVlDevice(ROOT_Device* root) {
    // The qualification is needed: the bare name would mean this export, which would then call
    // itself.
    hubwalk::ListVlDevice(root);
}

HUBWALK_EXPORT bool ComPort_Connect(const char* portName, const char* definition, void** handle,
                                    signed char readTimeout, signed char writeTimeout) {
    // The object lives for this one call, here and in the exports below; what lasts between calls
    // is the port handle in the caller's variable.
    hubwalk::ComPort port;
    return port.Connect(portName, definition, handle, readTimeout, writeTimeout);
}

HUBWALK_EXPORT bool ComPort_Disconnect(void** handle) {
    hubwalk::ComPort port;
    return port.Disconnect(handle);
}

HUBWALK_EXPORT bool ComPort_Tx(void** handle, const char* text) {
    hubwalk::ComPort port;
    return port.Tx(handle, text);
}

HUBWALK_EXPORT bool ComPort_Rx(void** handle, char* buffer) {
    hubwalk::ComPort port;
    return port.Rx(handle, buffer);
}

HUBWALK_EXPORT bool Check_Velmor_UFD(unsigned char*, unsigned char*, bool) {
    return true;
}

HUBWALK_EXPORT void Ctrldevice_Initialize() {
    hubwalk::CtrldeviceInitialize();
}

HUBWALK_EXPORT void Ctrldevice_Finalize() {
    hubwalk::CtrldeviceFinalize();
}

// The exported functions have exactly the types the station binds.
static_assert(std::is_same_v<decltype(&ListVlDevice), ListVlDeviceFunction>);
// C names carry no parameter types, so without these checks a changed signature would still be
// found by name at run time and be called wrongly.
static_assert(std::is_same_v<decltype(&ComPort_Connect), ComPortConnectFunction>);
static_assert(std::is_same_v<decltype(&ComPort_Disconnect), ComPortDisconnectFunction>);
static_assert(std::is_same_v<decltype(&ComPort_Tx), ComPortTxFunction>);
static_assert(std::is_same_v<decltype(&ComPort_Rx), ComPortRxFunction>);
static_assert(std::is_same_v<decltype(&Check_Velmor_UFD), CheckVelmorUfdFunction>);
static_assert(std::is_same_v<decltype(&Ctrldevice_Initialize), CtrldeviceStartupFunction>);
static_assert(std::is_same_v<decltype(&Ctrldevice_Finalize), CtrldeviceStartupFunction>);

// Runs when the library is loaded, before the loading program can call an export.
__attribute__((constructor)) static void HubwalkLoad() {
    hubwalk::CtrldeviceInitialize();
}

// The semaphore is closed last, because a debug line written after that would open it again.
__attribute__((destructor)) static void HubwalkUnload() {
    hubwalk::CtrldeviceFinalize();
    hubwalk::CloseDebugLogSemaphore();
}
