// The five pages of the sheet. Each factory makes the page's own class once it is built; until
// then a page that is still to come is an empty page with its caption. The result pages' three
// are in result_pages/result_page_factories.cpp.
#pragma once

#include <memory>

#include "ui/property_page.h"

std::unique_ptr<CPropertyPage> MakeMainPage();       // "Main Function", CPropertyPage_VLMP
std::unique_ptr<CPropertyPage> MakeSetParamPage();   // "Set Param", CThirdPropertyPage
std::unique_ptr<CPropertyPage> MakeRDTResultPage();  // "RDT Result", CPropertyPage_RDTResult
std::unique_ptr<CPropertyPage> MakeLBResultPage();   // "Later Bad Result", CPropertyPage_LBResult
std::unique_ptr<CPropertyPage> MakeDBTPage();        // "Bad Table", CPropertyPage_DBT
