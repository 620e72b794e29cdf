/*
 * Keeps one lazily created loader object behind a mutex and sends device refreshes through the
 * function pointer it binds. The constructor loads and the destructor frees, so a loaded library
 * stays for the life of the object. A refresh fetches the pointer, wraps it in a lambda and hands
 * it to RefillRootDevice, which decides when it runs and on which record.
 */
#include "tester_link/hubwalk_loader.h"

#include <memory>
#include <mutex>

#include "platform/window_ui.h"
#include "tester_link/link_globals.h"

namespace {

std::mutex gLoaderLock;
std::unique_ptr<CHubwalkLoader> gHubwalkLoader;

}  // namespace

CHubwalkLoader::CHubwalkLoader() : gLib_ListVlDevice(nullptr), ghDLL_Hubwalk(nullptr) {
    LoadHubwalkLibrary();
}

CHubwalkLoader::~CHubwalkLoader() {
    FreeHubwalkLibrary();
}

void CHubwalkLoader::LoadHubwalkLibrary() {
    gLib_ListVlDevice = nullptr;
    ghDLL_Hubwalk = platform::LoadDynamicLibrary(hubwalk::kHubwalkLibraryPath);
    if (ghDLL_Hubwalk == nullptr) {
        platform::ShowMessageBox("ghDLL_Hubwalk is NULL");
        return;
    }
    gLib_ListVlDevice = reinterpret_cast<ListVlDeviceFunction>(
        platform::FindLibraryExport(ghDLL_Hubwalk, hubwalk::kListVlDeviceExport));
    if (gLib_ListVlDevice == nullptr) {
        platform::ShowMessageBox("gLib_ListVlDevice is NULL");
    }
}

void CHubwalkLoader::FreeHubwalkLibrary() {
    // The bound function goes with the library.
    gLib_ListVlDevice = nullptr;
    if (ghDLL_Hubwalk != nullptr) {
        platform::FreeDynamicLibrary(ghDLL_Hubwalk);
        ghDLL_Hubwalk = nullptr;
    }
}

CHubwalkLoader* GetHubwalkLoader() {
    std::lock_guard<std::mutex> lock(gLoaderLock);
    // The object is kept even when loading failed, so later calls return it with null pointers and
    // neither retry nor show the message box again.
    if (!gHubwalkLoader) {
        gHubwalkLoader = std::make_unique<CHubwalkLoader>();
    }
    return gHubwalkLoader.get();
}

void DeleteHubwalkLoader() {
    // Declared outside the locked block, so its destructor frees the library after gLoaderLock is
    // released.
    std::unique_ptr<CHubwalkLoader> loader;
    {
        std::lock_guard<std::mutex> lock(gLoaderLock);
        loader = std::move(gHubwalkLoader);
    }
}

bool RefreshRootDeviceList() {
    const ListVlDeviceFunction listVlDevice = GetHubwalkLoader()->gLib_ListVlDevice;
    if (listVlDevice == nullptr) {
        return false;
    }
    RefillRootDevice([listVlDevice](ROOT_Device& record) {
        record.LogEnabled = 1;
        listVlDevice(&record);
    });
    return true;
}
