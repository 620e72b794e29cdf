// Where a slot report lies under a log root. The slot context writes its report there and the
// result pages and the block map read it back, so the rule lives once, here.
#pragma once

#include <string>

// The PC id that names slot reports: [PC Info] MAC_Address of .\PC_MAC_Address.txt (trimmed),
// else the computer name (15 characters at most), made safe as a file-name component.
std::string ReadReportPCId();

// "<log root>\D_Reports\".
std::string SlotReportFolder(const std::string& logRoot);

// "<log root>\D_Reports\<PC id>_<slot>_Report.txt".
std::string SlotReportPath(const std::string& logRoot, int slot);
