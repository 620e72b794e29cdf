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
#include "ui/start_boxes.h"
#include "ui/station_bench.h"
#include "ui/station_style.h"

namespace {

// Exit statuses of a start that does not reach the window: what it runs on is not there (no
// display, no bench), or another copy runs.
constexpr int kNoDisplay = 2;
constexpr int kNoBench = 2;
constexpr int kAnotherCopy = 3;

bool HasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

constexpr char kDisplayAdvice[] =
    "Run it under a virtual X server:   xvfb-run -a scripts/run\n"
    "(xvfb-run comes with the Debian package xvfb), or set QT_QPA_PLATFORM=offscreen to run\n"
    "it without any window.\n";

// Without a display the toolkit would abort with its own plugin message; say what to do instead.
bool CanShowWindows() {
    if (HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY") ||
        HasEnvironment("QT_QPA_PLATFORM")) {
        return true;
    }
    std::fprintf(stderr,
                 "oxbend: no display to show the station window on (DISPLAY is not set).\n%s",
                 kDisplayAdvice);
    return false;
}

// The display settings the toolkit went by, for the advice.
std::string DisplaySettings() {
    std::string settings;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (HasEnvironment(name)) {
            settings +=
                (settings.empty() ? "" : ", ") + std::string(name) + "=" + std::getenv(name);
        }
    }
    return settings;
}

QtMessageHandler gToolkitMessages = nullptr;

// While the application object is made: a display that is set but cannot be opened (no server
// behind it, a malformed name, access refused) ends the toolkit with a fatal message that advises
// reinstalling and aborts. The toolkit's warnings before it name the display; the program's own
// advice then replaces the fatal message, and the program ends as without a display.
void OnMessageAtStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg || !message.contains(QStringLiteral("platform plugin"))) {
        if (gToolkitMessages != nullptr) {
            gToolkitMessages(type, context, message);
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        }
        return;
    }
    std::fprintf(stderr,
                 "oxbend: the display to show the station window on cannot be opened (%s): no "
                 "display server answers there, or it refuses this program.\n%s",
                 DisplaySettings().c_str(), kDisplayAdvice);
    std::fflush(stderr);
    // Not exit: the half-made application object must not be destroyed.
    std::_Exit(kNoDisplay);
}

void ShowStartBox(const std::string& text, platform::MessageBoxIcon icon) {
    const CStartBoxes startBoxes;
    platform::ShowMessageBox(text, "oxbend", platform::MessageBoxButtons::Ok, icon);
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
        "The station program cannot make sure that no other copy of it is running: its lock %s "
        "cannot be taken (%s).\nTwo copies would drive the same drives, so it does not start.",
        instance.LockName().c_str(), instance.Failure().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (!CanShowWindows()) {
        return kNoDisplay;
    }
    gToolkitMessages = qInstallMessageHandler(OnMessageAtStart);
    QApplication application(argc, argv);
    qInstallMessageHandler(gToolkitMessages);
    QApplication::setApplicationName(QStringLiteral("oxbend"));
    InstallStationStyle();
    CQtMessageBox messageBoxes;
    platform::ScopedMessageBoxProvider provider(messageBoxes);

    // Before any device or file is touched; held until the program ends.
    const platform::InstanceLock instance;
    const std::string refusal = InstanceRefusal(instance);
    if (!refusal.empty()) {
        ShowStartBox(refusal, platform::MessageBoxIcon::Error);
        return kAnotherCopy;
    }
    const StationBench station = LoadStationBench();
    if (!station.problem.empty()) {
        ShowStartBox(station.problem, platform::MessageBoxIcon::Error);
        return kNoBench;
    }
    if (!station.warning.empty()) {
        ShowStartBox(station.warning, platform::MessageBoxIcon::Warning);
    }
    CMpToolApp app;
    app.InitInstance();
    return 0;
}
