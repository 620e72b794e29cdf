#include "ui/shell_open.h"

#include <QDesktopServices>
#include <QUrl>
#include <utility>

#include "platform/win_path.h"

namespace {

ShellOpenHandler& Handler() {
    static ShellOpenHandler handler;
    return handler;
}

}  // namespace

void ShellOpen(const std::string& path, ShellVerb verb) {
    if (Handler()) {
        Handler()(path, verb);
        return;
    }
    // The desktop opens a folder in its file manager, which is what "explore" asks for.
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QString::fromStdString(platform::ToHostPath(path).string())));
}

ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}
