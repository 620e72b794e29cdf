/*
 * Makes two of the sheet's pages, each a new object owned by the caller.
 */
#include "ui/page_factories.h"

#include "ui/main_page.h"
#include "ui/third_property_page.h"

std::unique_ptr<CPropertyPage> MakeMainPage() {
    return std::make_unique<CPropertyPage_VLMP>();
}

std::unique_ptr<CPropertyPage> MakeSetParamPage() {
    return std::make_unique<CThirdPropertyPage>();
}
