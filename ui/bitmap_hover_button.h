// CBitmapHoverButton, a simpler owner-drawn button: one of three bitmaps (normal, hovered,
// pressed) stretched over the whole button, the caption centred on top.
#pragma once

#include <QPixmap>
#include <array>

#include "ui/hover_tracking.h"

class CBitmapHoverButton : public CHoverPushButton {
public:
    explicit CBitmapHoverButton(QWidget* parent = nullptr);

    // The three bitmaps by resource id; unless all three load the button has none.
    bool LoadBitmaps(int normal, int hover, int pressed);
    bool LoadBitmaps(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed);
    bool HasBitmaps() const { return m_ThreeBitmapsLoaded; }
    bool IsHovered() const { return m_Hover.m_MouseOver; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FreeBitmaps();

    std::array<QPixmap, 3> m_Bitmaps;  // normal, hovered, pressed
    bool m_ThreeBitmapsLoaded = false;
};
