/*
 * Builds the list in two members kept in step, the text without its closing bracket and the
 * numbers already in it: packages 2, 3 and 2 again leave "[F2,3".
 */
#include "slot_engine/flash_package_list.h"

#include <algorithm>

#include "slot_engine/station_utils.h"

void FlashPackageList::Add(int ce) {
    AddPackage(GetFlashPackageOfCE(ce, false), GetFlashPackageOfCE(ce, true));
}

void FlashPackageList::AddPackage(const std::string& name, const std::string& number) {
    if (m_Text.empty()) {
        m_Text = "[" + name;
        m_Numbers.push_back(number);
        return;
    }
    if (!number.empty() &&
        std::find(m_Numbers.begin(), m_Numbers.end(), number) == m_Numbers.end()) {
        m_Text += "," + number;
        m_Numbers.push_back(number);
    }
}
