// CMpToolApp, the application: start-up, the modal property sheet that is the whole life of the
// window, and the tear-down. It lives from after the toolkit's application object is made until
// the program ends; the main page is its member and ends with it.
#pragma once

#include <memory>
#include <string>

#include "ui/property_page.h"

class CPropertySheetWithLogoDlg;

class CMpToolApp {
public:
    CMpToolApp();
    ~CMpToolApp();
    CMpToolApp(const CMpToolApp&) = delete;
    CMpToolApp& operator=(const CMpToolApp&) = delete;

    // Builds the sheet and its pages, binds Hubwalk, sets gVL_U2A from the station settings,
    // shows the sheet modally and tears everything down when it closes. Always false: the
    // program ends afterwards.
    bool InitInstance();

    // The main page's "Flash ID Mask" text (control 1888), read on the GUI thread; each caller
    // gets its own copy. Empty while the main page has no such control.
    std::string GetFlashIdMask() const;

    CPropertyPage* MainPage() const { return m_MainPage.get(); }

private:
    std::unique_ptr<CPropertyPage> m_MainPage;
};

// "BRENLOW SATA SSD MP Tool <BuildVersion>" of the station settings (a trailing blank when the
// station has no build version).
std::string BuildWindowTitle();
