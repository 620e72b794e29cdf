// oxbend, the station program: started in its station folder, it shows the property sheet until
// the operator closes it.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/window_ui.h"
#include "ui/mp_tool_app.h"
#include "ui/qt_message_box.h"
#include "ui/station_bench.h"
#include "ui/station_style.h"

namespace {

bool HasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Without a display the toolkit would abort with its own plugin message; say what to do instead.
bool CanShowWindows() {
    if (HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY") ||
        HasEnvironment("QT_QPA_PLATFORM")) {
        return true;
    }
    std::fputs(
        "oxbend: no display to show the station window on (DISPLAY is not set).\n"
        "Run it under a virtual X server:   xvfb-run -a scripts/run\n"
        "(xvfb-run comes with the Debian package xvfb), or set QT_QPA_PLATFORM=offscreen to run\n"
        "it without any window.\n",
        stderr);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (!CanShowWindows()) {
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("oxbend"));
    InstallStationStyle();
    CQtMessageBox messageBoxes;
    platform::ScopedMessageBoxProvider provider(messageBoxes);

    const StationBench station = LoadStationBench();
    if (!station.problem.empty()) {
        platform::ShowMessageBox(station.problem, "oxbend", platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
        return 1;
    }
    if (!station.warning.empty()) {
        platform::ShowMessageBox(station.warning, "oxbend", platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning);
    }
    CMpToolApp app;
    app.InitInstance();
    return 0;
}
