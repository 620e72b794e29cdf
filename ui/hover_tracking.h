// The hover state of the flat owner-drawn buttons: the frame rises while the mouse is over the
// button and falls when it leaves, when the button loses the focus or is disabled, and when its
// window stops being the active one.
#pragma once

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
