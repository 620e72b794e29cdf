// The run-time binding of the USB topology library Hubwalk. The station does not link against
// it: the one loader of the process loads it from .\Configuration\System\ on first use and binds
// ListVlDevice, which walks the USB tree into gRootDevice.
#pragma once

#include "hubwalk/abi/hubwalk_exports.h"
#include "platform/dynamic_library.h"

class CHubwalkLoader {
public:
    // LoadHubwalkLibrary: loads and binds; a failure shows its message box and leaves the
    // pointers null.
    CHubwalkLoader();
    // FreeHubwalkLibrary: frees the library when it was loaded.
    ~CHubwalkLoader();
    CHubwalkLoader(const CHubwalkLoader&) = delete;
    CHubwalkLoader& operator=(const CHubwalkLoader&) = delete;

    // ListVlDevice of the library; null when the binding failed.
    ListVlDeviceFunction gLib_ListVlDevice;
    // The loaded library; null when loading failed.
    platform::LibraryHandle ghDLL_Hubwalk;

private:
    void LoadHubwalkLibrary();
    void FreeHubwalkLibrary();
};

// The process's loader, created (and the library loaded) on the first call. The application makes
// the first call during start-up, before any other thread runs.
CHubwalkLoader* GetHubwalkLoader();

// Deletes the loader at the end of the program, which frees the library. A later
// GetHubwalkLoader would load it anew.
void DeleteHubwalkLoader();

// The callers' contract in one place: when the library is bound, sets LogEnabled of gRootDevice
// to 1 and lets ListVlDevice refill the record (swapped in whole under gRootDeviceLock). Without
// the library gRootDevice keeps its contents and the result is false.
bool RefreshRootDeviceList();
