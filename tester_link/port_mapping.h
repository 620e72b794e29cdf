// USB port mapping: ties the ports that Hubwalk lists to slots 1-24 through the mapping file
// C:\MP_SSD_NODE\AutoMapping.ini, so a drive in the same hub port always lands on the same slot.
// The result is a drive number per slot (the 1-based index of the drive's entry in
// gRootDevice.Map) in the page's devicenum table and, for the main page, in gDeviceNum.
//
// Mapping types (gMappingType): 0 the slots take the listed disks in list order; 1 by hub port,
// every listed port learned anew at each refresh; 2 the learned ports stay and new disks take
// free ports. gMappingLock keeps the file when the program ends.
//
// All of it runs under gPortMappingLock (port_mapping_table.h).
#pragma once

#include <string>
#include <vector>

#include "tester_link/main_page_link.h"
#include "tester_link/port_mapping_result_page.h"
#include "tester_link/port_mapping_table.h"

// The main page's refresh (Scan in U2A mode): lists the USB devices, resets the 32 slot tiles
// and fills devicenum of the page's finder and gDeviceNum.
void RefreshPortMapping(MainPageLink& page);

// The result pages' form: empties the page's slot list box and chosen slot, maps into the page's
// own devicenum only (no file creation, no tiles, gDeviceNum untouched) and lists the mapped slots
// in the slot list box.
void RefreshPortMapping(ResultPageMappingLink& page);

// The state of the main page's three mapping check boxes, as the page's data holds it.
struct MappingCheckBoxes {
    bool mappingByHub = false;      // "Mapping by hub" (1680)
    bool mappingByDriveNo = false;  // "Mapping by DriveNo" (1765)
    bool mappingLock = false;       // "Mapping Lock" (1766)
};

// The check-box handlers. The page takes its controls' state into `boxes`, calls the handler and
// puts `boxes` back into the controls. In SATA-tester mode they change nothing.
void OnMappingByHub(MappingCheckBoxes& boxes);
void OnMappingByDriveNo(MappingCheckBoxes& boxes);
void OnMappingLock(const MappingCheckBoxes& boxes);

// Writes the 24 ports of a mapping file anew from a device list (nothing in the station calls
// it). `path` is a Windows path text.
void WritePortMapping(const std::string& path, const std::vector<ListedPort>& list);
