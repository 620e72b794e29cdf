// A page's controls were drawn for one face; a machine without it gives the nearest it has, often
// a wider one (DejaVu Sans for Arial sets text about a tenth wider). Rather than cut captions the
// layout gives a fixed width, the page's font is narrowed: to a condensed face of the family where
// the machine has one, else the face drawn narrower.
#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

// The narrowest the font is made (per cent of its width); narrower letters crowd.
inline constexpr int kNarrowestStretch = 80;

// `font` at the widest stretch, from unstretched down to kNarrowestStretch, at which `fits`
// holds; at the narrowest when none does.
QFont NarrowedToFit(const QFont& font, const std::function<bool(const QFont&)>& fits);

// Where `button` draws its caption: its rectangle less the frame or indicator its style draws and
// its icon.
QRect ButtonCaptionRoom(const QAbstractButton& button);

// The width `control` needs for its caption drawn in `font`: the widest line of the text as shown
// (of a drop-down list, its widest entry) plus what the control draws beside it (a check box's
// indicator, a button's frame, a label's frame and margins, a list's frame and arrow). 0 for a
// control whose caption wraps or that shows no one-line caption.
int CaptionWidthNeed(const QWidget& control, const QFont& font);
