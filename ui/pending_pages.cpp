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

std::unique_ptr<CPropertyPage> MakeRDTResultPage() {
    return EmptyPage("RDT Result", "CPropertyPage_RDTResult");
}

std::unique_ptr<CPropertyPage> MakeLBResultPage() {
    return EmptyPage("Later Bad Result", "CPropertyPage_LBResult");
}

std::unique_ptr<CPropertyPage> MakeDBTPage() {
    return EmptyPage("Bad Table", "CPropertyPage_DBT");
}
