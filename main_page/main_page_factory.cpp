/*
 * Creates the main page, which the caller owns through its CPropertyPage base.
 */
#include "main_page/main_page.h"
#include "ui/page_factories.h"

std::unique_ptr<CPropertyPage> MakeMainPage() {
    return std::make_unique<CPropertyPage_VLMP>();
}
