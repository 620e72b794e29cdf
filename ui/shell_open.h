// Opening a file or folder with the program the desktop associates with it (the shell's "open"
// and "explore" verbs). Tests put a handler of their own in its place.
#pragma once

#include <functional>
#include <string>

enum class ShellVerb { Open, Explore };

// Opens the Windows path text (mapped to the host) with its associated program.
void ShellOpen(const std::string& path, ShellVerb verb);

using ShellOpenHandler = std::function<void(const std::string& path, ShellVerb verb)>;
// Replaces the desktop for every ShellOpen; an empty handler puts the desktop back. Returns the
// handler installed before.
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);
