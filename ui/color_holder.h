// The colours of a coloured status box: the paint colours of a disabled box (a slot tile) and
// the normal and hover colours of an enabled one. Slot workers set them while the GUI thread
// paints, so each colour is an atomic value.
#pragma once

#include <atomic>

#include "platform/window_ui.h"

class CColorHolder {
public:
    CColorHolder() = default;
    virtual ~CColorHolder() = default;
    CColorHolder(const CColorHolder&) = delete;
    CColorHolder& operator=(const CColorHolder&) = delete;

    // Colours of a disabled box. Nothing repaints: callers repaint the box themselves.
    void SetPaintColors(platform::ColorRef text, platform::ColorRef back);
    // Colours of an enabled box while the mouse is away from it and while it is over it.
    void SetColors(platform::ColorRef normalText, platform::ColorRef normalBack,
                   platform::ColorRef hoverText, platform::ColorRef hoverBack);

protected:
    // Until a page sets them, boxes are black on white.
    std::atomic<platform::ColorRef> m_NormalTextColor{platform::Rgb(0, 0, 0)};
    std::atomic<platform::ColorRef> m_NormalBackColor{platform::Rgb(255, 255, 255)};
    std::atomic<platform::ColorRef> m_PaintTextColor{platform::Rgb(0, 0, 0)};
    std::atomic<platform::ColorRef> m_PaintBackColor{platform::Rgb(255, 255, 255)};
    std::atomic<platform::ColorRef> m_HoverTextColor{platform::Rgb(0, 0, 0)};
    std::atomic<platform::ColorRef> m_HoverBackColor{platform::Rgb(255, 255, 255)};
    std::atomic<bool> m_HoverFlag{false};
};
