// The per-tester checks of a tester-mode Scan: the firmware version against its minimum and the
// USB mode. The main page and the legacy station page run them on their own members.
//
// UI thread; each check talks to its tester through a slot device of its own.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/window_ui.h"

// The page's members the checks read and fill.
struct TesterCheckPage {
    std::string logRoot;                       // the page's station log folder
    platform::SlotTile* statusTile = nullptr;  // the page's first slot tile
    std::span<std::int32_t> testerKinds;       // per slot, indexed by the slot number
    std::span<std::int32_t> usbModes;          // per slot, indexed by the slot number
    std::string* testerFwText = nullptr;       // the firmware text of the last tester that passed
};

// Reads the tester's firmware version and checks it against its minimum (3.08 for a SATA III
// tester, 1.33 for the others). Records the tester kind; on success also the firmware text.
bool CheckTesterFirmware(TesterCheckPage& page, std::uint32_t driveNumber, std::int32_t slot);

// Reads the tester's information page; false when it cannot be read. A SATA III tester whose
// firmware (the text the firmware check left) carries its generations has its USB generation
// recorded. Records the tester kind in every case.
bool CheckTesterUsbMode(TesterCheckPage& page, std::uint32_t driveNumber, std::int32_t slot);

// Whether a firmware text "%d.%02x" names a tester that reports its USB generation: its first
// character read as a decimal number and its last two as a hexadecimal number are each 3 or more.
bool FirmwareReportsUsbMode(const std::string& firmwareText);
