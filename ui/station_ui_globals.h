// Station-wide texts the station pages set for the station logs: the product's model name and
// the PC's identity (its first network adapter's MAC address without colons, that adapter's IP
// addresses, the computer name).
#pragma once

#include "tester_link/shared_text.h"

extern SharedText gModelName;
extern SharedText gPCMacText;
extern SharedText gPCIpText;
extern SharedText gPCName;
