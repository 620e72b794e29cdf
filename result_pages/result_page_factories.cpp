// The sheet's three result pages (declared with the other page factories in ui/pending_pages.h).
#include "result_pages/property_page_dbt.h"
#include "result_pages/property_page_lb_result.h"
#include "result_pages/property_page_rdt_result.h"
#include "ui/pending_pages.h"

std::unique_ptr<CPropertyPage> MakeRDTResultPage() {
    return std::make_unique<CPropertyPage_RDTResult>();
}

std::unique_ptr<CPropertyPage> MakeLBResultPage() {
    return std::make_unique<CPropertyPage_LBResult>();
}

std::unique_ptr<CPropertyPage> MakeDBTPage() {
    return std::make_unique<CPropertyPage_DBT>();
}
