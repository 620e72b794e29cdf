// The sheet's three result pages (declared with the other page factories in ui/page_factories.h).
#include "result_pages/property_page_dbt.h"
#include "result_pages/property_page_lb_result.h"
#include "result_pages/property_page_rdt_result.h"
#include "ui/page_factories.h"

std::unique_ptr<CPropertyPage> MakeRDTResultPage() {
    return std::make_unique<CPropertyPage_RDTResult>();
}

std::unique_ptr<CPropertyPage> MakeLBResultPage() {
    return std::make_unique<CPropertyPage_LBResult>();
}

std::unique_ptr<CPropertyPage> MakeDBTPage() {
    return std::make_unique<CPropertyPage_DBT>();
}
