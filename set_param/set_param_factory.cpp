/*
 * Creates the Set Param page; the caller owns it.
 */
#include "set_param/third_property_page.h"
#include "ui/page_factories.h"

std::unique_ptr<CPropertyPage> MakeSetParamPage() {
    return std::make_unique<CThirdPropertyPage>();
}
