/*
 * Installs itself as the message box provider for its lifetime, prints each request to stderr and
 * passes it on while a timer runs that closes the active modal widget.
 */
#include "ui/start_boxes.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

CStartBoxes::CStartBoxes() : m_Replaced(platform::SetMessageBoxProvider(this)) {}

CStartBoxes::~CStartBoxes() {
    platform::SetMessageBoxProvider(m_Replaced);
}

platform::DialogResult CStartBoxes::Show(const platform::MessageBoxRequest& request) {
    std::fprintf(stderr, "oxbend: %s\n", request.text.c_str());
    std::fflush(stderr);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->close();
        }
    });
    // Repeats every 5000 ms until Show returns, so a modal widget that becomes active later is
    // closed too.
    closer.start(kStartBoxSeconds * 1000);
    platform::MessageBoxProvider& shown = m_Replaced != nullptr ? *m_Replaced : m_Headless;
    return shown.Show(request);
}
