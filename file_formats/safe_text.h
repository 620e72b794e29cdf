// Outside texts (a drive's serial number, the work order) end up inside file names and INI
// entries. These helpers make such an inserted component harmless: it can neither leave its
// folder nor forge another INI line or section. A clean text comes back unchanged, so every
// file and key keeps its usual name.
#pragma once

#include <string>
#include <string_view>

// For a file-name component: path separators, drive colons, the characters Windows reserves in
// names (* ? " < > |) and control characters become "_"; a component made only of dots ("."
// or "..") has its dots replaced too.
std::string SafeFileNameText(std::string_view text);

// For a text inserted into an INI key or value: "=", "[", "]", line ends and other control
// characters become "_".
std::string SafeIniText(std::string_view text);

// For a system text that may carry outside parts (a message quoting a drive's answer) written as
// an INI value: line ends and other control characters become "_", so it stays one entry.
std::string SafeIniLineText(std::string_view text);
