/*
 * Opens a path in one of three ways: through an installed handler, an installed URL opener, or the
 * desktop services. The handler gets the path text as it came and bypasses the URL; the other two
 * get the absolute file URL. Their false result is what ShellOpen turns into a message box.
 */
#include "ui/shell_open.h"

#include <QDesktopServices>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/text.h"
#include "platform/win_path.h"
#include "platform/window_ui.h"

namespace {

// Made at its first use, so a handler can be installed even during another file's static
// initialisation.
ShellOpenHandler& Handler() {
    static ShellOpenHandler handler;
    return handler;
}

DesktopUrlOpener& UrlOpener() {
    static DesktopUrlOpener opener;
    return opener;
}

bool OpenOnDesktop(const QUrl& url) {
    return UrlOpener() ? UrlOpener()(url) : QDesktopServices::openUrl(url);
}

}  // namespace

QUrl ShellOpenUrl(const std::string& path) {
    const std::filesystem::path host = platform::ToHostPath(path);
    // With an error code the call does not throw for a failed lookup; the mapped path is then used
    // as it stands.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(host, error);
    return QUrl::fromLocalFile(QString::fromStdString((error ? host : absolute).string()));
}

bool TryShellOpen(const std::string& path, ShellVerb verb) {
    if (Handler()) {
        Handler()(path, verb);
        // A handler returns nothing, so calling it counts as opened.
        return true;
    }
    // The desktop opens a folder in its file manager, which is what "explore" asks for.
    return OpenOnDesktop(ShellOpenUrl(path));
}

void ShellOpen(const std::string& path, ShellVerb verb) {
    if (!TryShellOpen(path, verb)) {
        const QUrl url = ShellOpenUrl(path);
        platform::ShowMessageBox(
            platform::Format("Could not open %s: no program on this computer opened it.",
                             url.toLocalFile().toStdString().c_str()),
            "", platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Warning);
    }
}

ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

DesktopUrlOpener SetDesktopUrlOpener(DesktopUrlOpener opener) {
    return std::exchange(UrlOpener(), std::move(opener));
}
