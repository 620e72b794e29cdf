/*
 * Builds the sheet's main and parameter pages as their own classes, each handed to the caller as
 * an owning pointer to the CPropertyPage base.
 */
#include "ui/pending_pages.h"

#include "ui/main_page.h"
#include "ui/third_property_page.h"

namespace {

std::unique_ptr<CPropertyPage> EmptyPage(const char* caption, const char* className) {
    return std::make_unique<CPropertyPage>(QString::fromUtf8(caption),
                                           QString::fromUtf8(className));
}

}  // namespace

std::unique_ptr<CPropertyPage> MakeMainPage() {
    return std::make_unique<CPropertyPage_VLMP>();
}

std::unique_ptr<CPropertyPage> MakeSetParamPage() {
    return std::make_unique<CThirdPropertyPage>();
}
