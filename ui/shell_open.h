// Opening a file or folder with the program the desktop associates with it (the shell's "open"
// and "explore" verbs). Tests put a handler of their own in its place.
#pragma once

#include <QUrl>
#include <functional>
#include <string>

enum class ShellVerb { Open, Explore };

// Opens the Windows path text (mapped to the host) with its associated program; when nothing
// opens it, a message box says so.
void ShellOpen(const std::string& path, ShellVerb verb);
// The same without the message: true when a program took the file.
bool TryShellOpen(const std::string& path, ShellVerb verb);

// The absolute file URL of the Windows path text: a relative path is taken from the current
// folder, as the program's own files are, so the desktop finds the same file.
QUrl ShellOpenUrl(const std::string& path);

using ShellOpenHandler = std::function<void(const std::string& path, ShellVerb verb)>;
// Replaces the desktop for every ShellOpen; an empty handler puts the desktop back. Returns the
// handler installed before.
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);

using DesktopUrlOpener = std::function<bool(const QUrl& url)>;
// Replaces the desktop's opening of a URL (true when a program took it) under ShellOpen's own
// path and message; an empty opener puts the desktop back. Returns the opener installed before.
DesktopUrlOpener SetDesktopUrlOpener(DesktopUrlOpener opener);
