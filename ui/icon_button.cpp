/*
 * Setters store what the paint code reads back, answer with a BTNST_ code and usually repaint
 * through RepaintIf. The image setters narrow down step by step: resource ids are loaded, a mode
 * is turned into a derived second image, and the overload taking two finished images empties the
 * store before filling it, so icons and bitmaps are never held together. A click arrives in
 * OnClicked, which acts as check box, menu or link, the first that applies. IsPressed and
 * IsOutState combine mouse, check and menu state into the answers painting needs.
 */
#include "ui/icon_button.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>
#include <algorithm>

#include "ui/button_images.h"
#include "ui/resource_images.h"

namespace {

constexpr unsigned kTypeMask = 0x0F;
constexpr unsigned kCheckBoxBit = 0x02;
constexpr unsigned kBalloonTooltip = 0x40;

}  // namespace

CIconButton::CIconButton(QWidget* parent, unsigned typeStyle) : CHoverPushButton(parent) {
    m_TypeStyle = typeStyle & kTypeMask;
    m_CheckBoxMode = (m_TypeStyle & kCheckBoxBit) != 0;
    // Type 1 lacks the check-box bit, so a button is not made both default and check box here. The
    // type is then stored as 0 and only m_IsDefault remembers the difference.
    if (m_TypeStyle == BS_DEFPUSHBUTTON) {
        m_IsDefault = true;
        m_TypeStyle = BS_PUSHBUTTON;
    }
    SetDefaultColors(false);
    // Connected first, so the button has done its part before the page hears of the click.
    connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

void CIconButton::RepaintIf(bool repaint) {
    if (repaint) {
        update();
    }
}

// Drops both kinds, since paintEvent looks at the icons first and a leftover icon would hide a
// newly set bitmap. It does not repaint; the callers do.
void CIconButton::FreeImages() {
    m_Icons = {};
    m_Bitmaps = {};
}

int CIconButton::SetIcons(int in, int out) {
    const QIcon iconIn = LoadIconResource(in);
    // Resource ids are positive and the BTNST_AUTO_ modes are 0, -2 and -3, so the sign tells
    // which of the two `out` holds.
    if (out > 0) {
        const QIcon iconOut = LoadIconResource(out);
        // Only a missing "out" image beside a loaded "in" image is an error here. When "in" did
        // not load, the call below clears the images and still returns BTNST_OK.
        if (!iconIn.isNull() && iconOut.isNull()) {
            FreeImages();
            update();
            return BTNST_INVALIDRESOURCE;
        }
        return SetIcons(iconIn, iconOut);
    }
    return SetIcons(iconIn, out);
}

int CIconButton::SetIcons(const QIcon& in, const QIcon& out) {
    FreeImages();
    if (!in.isNull()) {
        if (IconNaturalSize(in).isEmpty() || (!out.isNull() && IconNaturalSize(out).isEmpty())) {
            update();
            return BTNST_INVALIDRESOURCE;
        }
        m_Icons = {in, out};
    }
    update();
    return BTNST_OK;
}

int CIconButton::SetIcons(const QIcon& in, int outMode) {
    switch (outMode) {
        case BTNST_AUTO_GRAY:
            return SetIcons(in, GreyIcon(in));
        case BTNST_AUTO_DARKER:
            return SetIcons(in, DarkerIcon(in));
        default:
            return SetIcons(in, QIcon());
    }
}

int CIconButton::SetBitmaps(int in, const QColor& transparentIn, int out,
                            const QColor& transparentOut) {
    const QPixmap bitmapIn = LoadBitmapResource(in);
    if (bitmapIn.isNull()) {
        FreeImages();
        update();
        return BTNST_INVALIDRESOURCE;
    }
    if (out > 0) {
        const QPixmap bitmapOut = LoadBitmapResource(out);
        if (bitmapOut.isNull()) {
            FreeImages();
            update();
            return BTNST_INVALIDRESOURCE;
        }
        return SetBitmaps(bitmapIn, transparentIn, bitmapOut, transparentOut);
    }
    return SetBitmaps(bitmapIn, transparentIn, out);
}

int CIconButton::SetBitmaps(const QPixmap& in, const QColor& transparentIn, const QPixmap& out,
                            const QColor& transparentOut) {
    FreeImages();
    if (in.isNull()) {
        update();
        return BTNST_INVALIDRESOURCE;
    }
    // Both masks are made before either is stored, so a failure never leaves an "in" image with
    // its "out" image missing.
    const auto maskedIn = MaskedBitmap(in, transparentIn);
    const auto maskedOut = out.isNull() ? std::nullopt : MaskedBitmap(out, transparentOut);
    if (!maskedIn || (!out.isNull() && !maskedOut)) {
        update();
        return BTNST_FAILEDMASK;
    }
    m_Bitmaps[0] = BitmapImage{*maskedIn, transparentIn};
    if (maskedOut) {
        m_Bitmaps[1] = BitmapImage{*maskedOut, transparentOut};
    }
    update();
    return BTNST_OK;
}

int CIconButton::SetBitmaps(const QPixmap& in, const QColor& transparentIn, int outMode) {
    // The derived copy is masked with the same transparent colour afterwards, so the copying is
    // told which colour to keep.
    const QRgb keep = transparentIn.rgb();
    switch (outMode) {
        case BTNST_AUTO_GRAY:
            return SetBitmaps(in, transparentIn, QPixmap::fromImage(GreyCopy(in.toImage(), keep)),
                              transparentIn);
        case BTNST_AUTO_DARKER:
            return SetBitmaps(in, transparentIn, QPixmap::fromImage(DarkerCopy(in.toImage(), keep)),
                              transparentIn);
        default:
            return SetBitmaps(in, transparentIn, QPixmap(), QColor());
    }
}

int CIconButton::SetAlignment(int alignment, bool repaint) {
    if (alignment < ST_ALIGN_HORIZ || alignment > ST_ALIGN_OVERLAP) {
        return BTNST_INVALIDALIGN;
    }
    m_Alignment = alignment;
    RepaintIf(repaint);
    return BTNST_OK;
}

int CIconButton::SetFlat(bool flat, bool repaint) {
    m_Hover.m_Flat = flat;
    RepaintIf(repaint);
    return BTNST_OK;
}

int CIconButton::SetPressedStyle(int style, bool repaint) {
    switch (style) {
        case BTNST_PRESSED_LEFTRIGHT:
            m_PressedOffset = {1, 1};
            break;
        case BTNST_PRESSED_TOPBOTTOM:
            m_PressedOffset = {0, 2};
            break;
        default:
            return BTNST_INVALIDPRESSEDSTYLE;
    }
    RepaintIf(repaint);
    return BTNST_OK;
}

// Any nonzero value counts as checked. Without check-box mode the call changes nothing and still
// returns BTNST_OK.
int CIconButton::SetCheck(int check, bool repaint) {
    if (m_CheckBoxMode) {
        m_CheckState = check == 0 ? 0 : 1;
        RepaintIf(repaint);
    }
    return BTNST_OK;
}

int CIconButton::SetDefaultColors(bool repaint) {
    const QPalette colors = QApplication::palette();
    const QColor face = colors.color(QPalette::Button);
    const QColor text = colors.color(QPalette::ButtonText);
    // The order is that of the BTNST_COLOR_ slots: background, then text, for in, out and focus.
    // Colours set earlier through SetColor are overwritten.
    m_Colors = {face, text, face, text, face, text};
    RepaintIf(repaint);
    return BTNST_OK;
}

int CIconButton::SetColor(int index, const QColor& color, bool repaint) {
    if (index < 0 || index >= BTNST_MAX_COLORS) {
        return BTNST_INVALIDINDEX;
    }
    m_Colors[index] = color;
    RepaintIf(repaint);
    return BTNST_OK;
}

int CIconButton::GetColor(int index, QColor* color) const {
    if (index < 0 || index >= BTNST_MAX_COLORS) {
        return BTNST_INVALIDINDEX;
    }
    *color = m_Colors[index];
    return BTNST_OK;
}

int CIconButton::OffsetColor(int index, int shade, bool repaint) {
    if (index < 0 || index >= BTNST_MAX_COLORS) {
        return BTNST_INVALIDINDEX;
    }
    if (shade < -255 || shade > 255) {
        return BTNST_BADPARAM;
    }
    const QColor old = m_Colors[index];
    const int high = std::max({old.red(), old.green(), old.blue()});
    const int low = std::min({old.red(), old.green(), old.blue()});
    // One amount for all three channels keeps their differences. For (200, 100, 50) and shade 80,
    // 255 - 200 leaves 55, giving (255, 155, 105); with shade -80 the lowest channel limits it to
    // -50, giving (150, 50, 0).
    const int amount = shade > 0 ? std::min(shade, 255 - high) : std::max(shade, -low);
    m_Colors[index] = QColor(old.red() + amount, old.green() + amount, old.blue() + amount);
    RepaintIf(repaint);
    return BTNST_OK;
}

int CIconButton::SetAlwaysTrack(bool alwaysTrack) {
    m_Hover.m_AlwaysTrack = alwaysTrack;
    return BTNST_OK;
}

int CIconButton::SetBtnCursor(int cursorId, bool repaint) {
    m_Cursor.reset();
    unsetCursor();
    if (cursorId != 0) {
        m_Cursor = LoadCursorResource(cursorId);
        if (!m_Cursor) {
            return BTNST_INVALIDRESOURCE;
        }
        setCursor(*m_Cursor);
    }
    RepaintIf(repaint);
    return BTNST_OK;
}

int CIconButton::DrawBorder(bool enable, bool repaint) {
    m_DrawBorder = enable;
    RepaintIf(repaint);
    return BTNST_OK;
}

int CIconButton::DrawFlatFocus(bool enable, bool repaint) {
    m_DrawFlatFocus = enable;
    RepaintIf(repaint);
    return BTNST_OK;
}

int CIconButton::SetTooltipText(const QString& text, bool activate) {
    m_TooltipText = text;
    return ActivateTooltip(activate);
}

int CIconButton::ActivateTooltip(bool activate) {
    setToolTip(activate ? m_TooltipText : QString());
    return BTNST_OK;
}

int CIconButton::EnableBalloonTooltip() {
    m_TooltipStyle |= kBalloonTooltip;
    return BTNST_OK;
}

int CIconButton::DrawTransparent(bool repaint) {
    m_Transparent = true;
    // A copy given before is dropped, and SetBk ignores one while the button is not transparent;
    // so call this first and SetBk after it.
    m_Background = QPixmap();
    RepaintIf(repaint);
    return BTNST_OK;
}

int CIconButton::SetBk(const QPixmap& background) {
    if (m_Transparent) {
        m_Background = background;
    }
    return BTNST_OK;
}

int CIconButton::SetURL(const QString& link) {
    m_Link = link.left(260);
    return BTNST_OK;
}

int CIconButton::SetMenu(QMenu* menu, std::function<void(QMenu*)> notify) {
    // Only the pointer is kept and nothing here deletes the menu, so it must live until the last
    // click or be removed with null.
    m_Menu = menu;
    m_MenuNotify = std::move(notify);
    return BTNST_OK;
}

int CIconButton::SizeToContent() {
    QSize size;
    if (!m_Icons[0].isNull()) {
        size = IconNaturalSize(m_Icons[0]);
    } else if (m_Bitmaps[0]) {
        size = m_Bitmaps[0]->pixmap.size();
    }
    if (!size.isEmpty()) {
        m_ImageMargin = {0, 0};
        resize(size);
    }
    return BTNST_OK;
}

void CIconButton::SetButtonStyle(unsigned typeStyle, bool repaint) {
    const unsigned type = typeStyle & kTypeMask;
    // Other types leave the flag alone, and no type given here alters the check-box mode set by
    // the constructor.
    if (type == BS_DEFPUSHBUTTON) {
        m_IsDefault = true;
    } else if (type == BS_PUSHBUTTON) {
        m_IsDefault = false;
    }
    RepaintIf(repaint);
}

void CIconButton::OnClicked() {
    setFocus(Qt::MouseFocusReason);
    if (m_CheckBoxMode) {
        m_CheckState = m_CheckState == 0 ? 1 : 0;
        update();
    } else if (m_Menu != nullptr) {
        // By the time clicked is emitted the button is up again; this flag keeps IsPressed true
        // while the menu is open. repaint() shows that at once, before the notify function and the
        // menu run.
        m_MenuShown = true;
        repaint();
        if (m_MenuNotify) {
            m_MenuNotify(m_Menu);
        }
        // The chosen entry's action fires as the menu closes: the menu's owner gets the command.
        m_Menu->exec(mapToGlobal(rect().bottomLeft()));
        // exec returns when the menu has closed, so slots connected to clicked after this one run
        // only then.
        m_MenuShown = false;
        repaint();
    } else if (!m_Link.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromUserInput(m_Link));
    }
}

bool CIconButton::IsPressed() const {
    // A checked box counts as pressed, so it keeps the pressed frame and the "in" colours after
    // the mouse button is up.
    if (m_CheckBoxMode) {
        return isDown() || m_CheckState != 0;
    }
    return isDown() || m_MenuShown;
}

bool CIconButton::IsOutState() const {
    // A check box ignores hover here: its image follows the pressed or checked state alone. On
    // other buttons hovering is enough to bring up the "in" image.
    return m_CheckBoxMode ? !IsPressed() : !IsPressed() && !m_Hover.m_MouseOver;
}

void CIconButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click counts as one more press.
    mousePressEvent(event);
}
