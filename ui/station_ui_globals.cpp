/*
 * Defines the station's model and PC texts, which start default-constructed.
 */
#include "ui/station_ui_globals.h"

SharedText gModelName;
SharedText gPCMacText;
SharedText gPCIpText;
SharedText gPCName;
