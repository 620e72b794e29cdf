// The GUI tests run headless (the offscreen platform) in one application object made for the
// whole test program, and drive modal windows from timers of the GUI thread.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ui/color_edit.h"

namespace oxbend_test {

// Processes the GUI thread's events until `done` holds or `timeoutMs` has passed; the result
// of `done` at the end.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

// The timers of the WhenModal steps still waiting for their window. A step captures the test's
// locals: the end of each test stops and deletes those left (qt_test_app.cpp), so none fires
// inside a later test.
inline std::vector<QTimer*>& PendingModalSteps() {
    static std::vector<QTimer*> pending;
    return pending;
}

// Runs `step` on the GUI thread once a modal window of class `Window` is the active modal
// widget (looking every 10 ms). When none comes within five seconds the test fails and the
// active modal window, if any, is closed, so the test does not hang in its modal loop.
template <typename Window>
void WhenModal(std::function<void(Window&)> step) {
    auto* timer = new QTimer;
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    PendingModalSteps().push_back(timer);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, step] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* window = dynamic_cast<Window*>(modal);
        const bool late = elapsed->elapsed() > 5000;
        if (window == nullptr && !late) {
            return;
        }
        timer->stop();
        std::erase(PendingModalSteps(), timer);
        timer->deleteLater();
        if (window != nullptr) {
            step(*window);
            return;
        }
        ADD_FAILURE() << "the modal window did not come";
        if (modal != nullptr) {
            modal->close();
        }
    });
    timer->start(10);
}

// What the widget shows, as the GUI thread paints it now.
inline QImage Snapshot(QWidget& widget) {
    return widget.grab().toImage();
}

inline bool HasPixelOf(const QImage& image, const QColor& color) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == color.rgb()) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace oxbend_test
