// The sheet's five pages, in the order the program adds them, for tests that show the real
// sheet.
#pragma once

#include <memory>
#include <vector>

#include "ui/page_factories.h"

namespace oxbend_test {

inline std::vector<std::unique_ptr<CPropertyPage>> MakeSheetPages() {
    std::vector<std::unique_ptr<CPropertyPage>> pages;
    pages.push_back(MakeMainPage());
    pages.push_back(MakeSetParamPage());
    pages.push_back(MakeRDTResultPage());
    pages.push_back(MakeLBResultPage());
    pages.push_back(MakeDBTPage());
    return pages;
}

}  // namespace oxbend_test
