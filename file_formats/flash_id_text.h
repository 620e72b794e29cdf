// The text form of a flash ID, as the steps write it and the firmware image's flash table is
// searched by: the seven ID bytes "%02x %02x %02x %02x %02x %02x %02x".
#pragma once

#include <cstdint>
#include <string>

std::string FlashIdText(const std::uint8_t* id7);
