// The bar-code serial numbers of the 24 ports: [General Info] Port_No1 to Port_No24 of the
// serial-number settings file, read for the bar-code dialog and stored by its Save.
#pragma once

#include <array>
#include <string>

inline constexpr int kBarcodePortCount = 24;
using BarcodePortTexts = std::array<std::string, kBarcodePortCount>;  // index port - 1

// Port_No1 to Port_No24, trimmed; empty where a key is missing.
BarcodePortTexts ReadBarcodePorts(const std::string& file);

// Save: refuses when a port whose slot holds a mapped drive (its gDeviceNum entry is not 0) has
// no serial number, and gives the message that lists those ports; writes nothing then.
// Otherwise writes all 24 keys (empty ones too), a mapped port's text shorter than 12 characters
// with zeros in front up to 12, and gives an empty text.
std::string SaveBarcodePorts(const std::string& file, const BarcodePortTexts& texts);
