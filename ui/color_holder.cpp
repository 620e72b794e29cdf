/*
 * Stores each colour in its own atomic, without a lock and without asking for a repaint, so a new
 * colour shows at the next paint.
 */
#include "ui/color_holder.h"

void CColorHolder::SetPaintColors(platform::ColorRef text, platform::ColorRef back) {
    m_PaintTextColor = text;
    m_PaintBackColor = back;
}

void CColorHolder::SetColors(platform::ColorRef normalText, platform::ColorRef normalBack,
                             platform::ColorRef hoverText, platform::ColorRef hoverBack) {
    m_NormalTextColor = normalText;
    m_NormalBackColor = normalBack;
    m_HoverTextColor = hoverText;
    m_HoverBackColor = hoverBack;
}
