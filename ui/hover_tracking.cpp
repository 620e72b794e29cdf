/*
 * Keeps a flat button's mouse-over state and repaints the button when its look changes. The
 * tracking methods return true when a repaint is due, and the button's event handlers then call
 * update() before passing the event on to QPushButton.
 */
#include "ui/hover_tracking.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

bool CHoverTracking::OnEnter() {
    if (!m_Flat || m_MouseOver || (!m_AlwaysTrack && QApplication::activeWindow() == nullptr)) {
        return false;
    }
    m_MouseOver = true;
    return true;
}

bool CHoverTracking::OnLeave() {
    if (!m_MouseOver) {
        return false;
    }
    // Cleared even when the button is no longer flat, so that a later enter can start afresh.
    m_MouseOver = false;
    return m_Flat;
}

bool CHoverTracking::OnStateEvent(const QWidget& button, const QEvent& event) {
    switch (event.type()) {
        case QEvent::FocusOut:
            return OnLeave();
        case QEvent::ActivationChange:
            // The test comes first, so gaining activation leaves the mouse-over state alone.
            return !button.isActiveWindow() && OnLeave();
        case QEvent::EnabledChange:
            return !button.isEnabled() && OnLeave();
        default:
            return false;
    }
}

void CHoverPushButton::enterEvent(QEnterEvent* event) {
    if (m_Hover.OnEnter()) {
        update();
    }
    QPushButton::enterEvent(event);
}

void CHoverPushButton::leaveEvent(QEvent* event) {
    if (m_Hover.OnLeave()) {
        update();
    }
    QPushButton::leaveEvent(event);
}

bool CHoverPushButton::event(QEvent* event) {
    if (m_Hover.OnStateEvent(*this, *event)) {
        update();
    }
    return QPushButton::event(event);
}
