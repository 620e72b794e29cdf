// The hover state of the flat owner-drawn buttons: the frame rises while the mouse is over the
// button and falls when it leaves, when the button loses the focus or is disabled, and when its
// window stops being the active one.
#pragma once

#include <QPushButton>

class QWidget;
class QEvent;

class CHoverTracking {
public:
    bool m_Flat = true;
    // Hover also while the button's window is not the active window.
    bool m_AlwaysTrack = true;
    bool m_MouseOver = false;

    // The mouse came over the button. True when the hover state changed (the button repaints).
    bool OnEnter();
    // The mouse left, or hover otherwise ended. True when the state changed.
    bool OnLeave();
    // Focus loss, deactivation and disabling end the hover. True when the state changed.
    bool OnStateEvent(const QWidget& button, const QEvent& event);
};

// A push button that keeps the hover state and repaints when it changes.
class CHoverPushButton : public QPushButton {
public:
    explicit CHoverPushButton(QWidget* parent = nullptr) : QPushButton(parent) {}

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

    CHoverTracking m_Hover;
};
