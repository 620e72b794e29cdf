// The "Product Informations" list of the legacy station page: eleven lines read from .\param.ini
// (always that file, not the selected product configuration).
#pragma once

#include <string>
#include <vector>

struct ProductInfo {
    std::vector<std::string> lines;  // in list order
    std::string modelName;
};

// `sourceName` is the file name shown in the first line.
ProductInfo ReadProductInfo(const std::string& sourceName);

// "%d MB" below 1024 MB, else the whole gigabytes as "%d GB".
std::string ProductCapacityText(int megabytes);
