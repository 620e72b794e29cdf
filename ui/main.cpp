// oxbend, the station program: started in its station folder, it shows the property sheet until
// the operator closes it.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/instance_lock.h"
#include "platform/text.h"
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

// Why this copy does not start; empty when it is the one copy on the machine.
std::string InstanceRefusal(const platform::InstanceLock& instance) {
    switch (instance.GetState()) {
        case platform::InstanceLock::State::Held:
            return {};
        case platform::InstanceLock::State::HeldElsewhere:
            return "Another copy of the station program is already running on this computer.\n"
                   "Both would drive the same drives, so this copy does not start.";
        case platform::InstanceLock::State::Unavailable:
            break;
    }
    return platform::Format(
        "The station program cannot make sure that no other copy of it is running: its lock "
        "file %s cannot be opened.\nTwo copies would drive the same drives, so it does not "
        "start.",
        instance.LockFile().c_str());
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

    // Before any device is touched; held until the program ends.
    const platform::InstanceLock instance;
    const std::string refusal = InstanceRefusal(instance);
    if (!refusal.empty()) {
        // Also for a start without anyone at its screen (xvfb-run).
        std::fprintf(stderr, "oxbend: %s\n", refusal.c_str());
        platform::ShowMessageBox(refusal, "oxbend", platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
        return 3;
    }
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
