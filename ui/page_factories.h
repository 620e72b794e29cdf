// The five pages of the sheet, each made by its factory in the page's own folder
// (main_page/, set_param/, result_pages/), above the widgets and dialogs the page opens.
#pragma once

#include <memory>

#include "ui/property_page.h"

std::unique_ptr<CPropertyPage> MakeMainPage();       // "Main Function", CPropertyPage_VLMP
std::unique_ptr<CPropertyPage> MakeSetParamPage();   // "Set Param", CThirdPropertyPage
std::unique_ptr<CPropertyPage> MakeRDTResultPage();  // "RDT Result", CPropertyPage_RDTResult
std::unique_ptr<CPropertyPage> MakeLBResultPage();   // "Later Bad Result", CPropertyPage_LBResult
std::unique_ptr<CPropertyPage> MakeDBTPage();        // "Bad Table", CPropertyPage_DBT
