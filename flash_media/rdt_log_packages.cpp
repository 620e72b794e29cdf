/*
 * Builds the bracketed package list in one string and leaves it open, so that Closed() can end it.
 */
#include "flash_media/rdt_log_packages.h"

#include "slot_engine/station_utils.h"

void FlashPackageList::Add(int ce) {
    if (m_Text.empty()) {
        m_Text = "[" + GetFlashPackageOfCE(ce, false);
        return;
    }
    const std::string number = GetFlashPackageOfCE(ce, true);
    if (m_Text.find(number) == std::string::npos) {
        m_Text += "," + number;
    }
}
