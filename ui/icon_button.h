// CIconButton, the owner-drawn push button: flat, with a frame that rises while the mouse is over
// it, an icon or bitmap beside, above or over its caption, and optionally a check box, a
// drop-down menu or a link. The main page's run clock and the "Set Param" page's "Create Ini"
// are such buttons.
#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <array>
#include <functional>
#include <optional>

#include "ui/hover_tracking.h"

class QMenu;
class QPainter;

class CIconButton : public CHoverPushButton {
public:
    // Results of the setters.
    enum {
        BTNST_OK = 0,
        BTNST_INVALIDRESOURCE = 1,
        BTNST_FAILEDMASK = 2,
        BTNST_INVALIDINDEX = 3,
        BTNST_INVALIDALIGN = 4,
        BTNST_BADPARAM = 5,
        BTNST_INVALIDPRESSEDSTYLE = 6,
    };
    // Where the image stands against the caption.
    enum {
        ST_ALIGN_HORIZ = 0,        // left of the caption
        ST_ALIGN_VERT = 1,         // above it
        ST_ALIGN_HORIZ_RIGHT = 2,  // right of it
        ST_ALIGN_OVERLAP = 3,      // over it, at the top-left corner
    };
    // Colour slots: "in" while hovered or pressed, "out" otherwise, "focus" while focused.
    enum {
        BTNST_COLOR_BK_IN = 0,
        BTNST_COLOR_FG_IN,
        BTNST_COLOR_BK_OUT,
        BTNST_COLOR_FG_OUT,
        BTNST_COLOR_BK_FOCUS,
        BTNST_COLOR_FG_FOCUS,
        BTNST_MAX_COLORS,
    };
    enum { BTNST_PRESSED_LEFTRIGHT = 0, BTNST_PRESSED_TOPBOTTOM = 1 };
    // The "out" image: none, a grey or a darker copy of the "in" image.
    static constexpr int BTNST_AUTO_NONE = 0;
    static constexpr int BTNST_AUTO_GRAY = -2;
    static constexpr int BTNST_AUTO_DARKER = -3;
    // Button types of a dialog template (low four style bits).
    static constexpr unsigned BS_PUSHBUTTON = 0;
    static constexpr unsigned BS_DEFPUSHBUTTON = 1;
    static constexpr unsigned BS_CHECKBOX = 2;

    // Attaches to a button of the given template type: the check-box bit makes a check box, a
    // default push button becomes a push button marked default.
    explicit CIconButton(QWidget* parent = nullptr, unsigned typeStyle = BS_PUSHBUTTON);

    // Icons by resource id; `out` a resource id or one of BTNST_AUTO_*. An "in" id that does
    // not load leaves the button without images.
    int SetIcons(int in, int out);
    int SetIcons(const QIcon& in, const QIcon& out);
    int SetIcons(const QIcon& in, int outMode);
    // Bitmaps, drawn with their transparent colour showing the background.
    int SetBitmaps(int in, const QColor& transparentIn, int out, const QColor& transparentOut);
    int SetBitmaps(const QPixmap& in, const QColor& transparentIn, const QPixmap& out,
                   const QColor& transparentOut);
    int SetBitmaps(const QPixmap& in, const QColor& transparentIn, int outMode);

    // 0-3 (ST_ALIGN_*); other values give BTNST_INVALIDALIGN and change nothing.
    int SetAlignment(int alignment, bool repaint = true);
    int GetAlignment() const { return m_Alignment; }
    int SetFlat(bool flat, bool repaint = true);
    int SetPressedStyle(int style, bool repaint = true);
    int SetCheck(int check, bool repaint = true);
    int GetCheck() const { return m_CheckState; }
    int SetDefaultColors(bool repaint = true);
    int SetColor(int index, const QColor& color, bool repaint = true);
    int GetColor(int index, QColor* color) const;
    // Adds `shade` to red, green and blue alike, reduced so that no channel leaves 0..255.
    int OffsetColor(int index, int shade, bool repaint = true);
    int SetAlwaysTrack(bool alwaysTrack);
    // A cursor resource id, or 0 for the ordinary cursor.
    int SetBtnCursor(int cursorId, bool repaint = true);
    int DrawBorder(bool enable, bool repaint = true);
    int DrawFlatFocus(bool enable, bool repaint = true);
    int SetTooltipText(const QString& text, bool activate = true);
    int ActivateTooltip(bool activate = true);
    int EnableBalloonTooltip();
    // Paints the parent's background (or the given copy of it) instead of a colour.
    int DrawTransparent(bool repaint = true);
    int SetBk(const QPixmap& background);
    int SetURL(const QString& link);
    // A drop-down menu opened under the button on click; null removes it. `notify` is called
    // with the menu just before it opens.
    int SetMenu(QMenu* menu, std::function<void(QMenu*)> notify = {});
    // Margins to 0 and the button to its image's size.
    int SizeToContent();
    bool IsDefault() const { return m_IsDefault; }
    // The rectangle the caption is drawn in: the button less the room its image takes.
    QRect CaptionRect() const;
    // The button's font, made smaller (to three quarters at most) until the word-wrapped caption
    // fits that rectangle.
    QFont CaptionFont() const;
    // BM_SETSTYLE: the default flag from the new type; the button stays owner-drawn.
    void SetButtonStyle(unsigned typeStyle, bool repaint = true);

protected:
    // The parts of a paint, in order.
    virtual void DrawFace(QPainter& painter, QRect& rect);
    virtual void DrawFrame(QPainter& painter, const QRect& rect);
    virtual void DrawIconImage(QPainter& painter, QRect& captionRect);
    virtual void DrawBitmapImage(QPainter& painter, QRect& captionRect);
    virtual void DrawCaption(QPainter& painter, const QRect& captionRect);

    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct BitmapImage {
        QPixmap pixmap;
        QColor transparent;
    };

    void OnClicked();
    void FreeImages();
    bool IsPressed() const;
    bool IsOutState() const;
    QPoint ImageOffset() const;
    QRect PlaceImage(const QSize& image, QRect& captionRect) const;
    QSize ImageSize() const;
    void RepaintIf(bool repaint);

    QPoint m_ImageMargin{3, 3};
    QPoint m_PressedOffset{1, 1};
    bool m_ShowDisabledBitmap = true;
    bool m_Transparent = false;
    bool m_IsDefault = false;
    bool m_CheckBoxMode = false;
    int m_Alignment = ST_ALIGN_HORIZ;
    bool m_DrawBorder = true;
    bool m_DrawFlatFocus = false;
    std::array<QColor, BTNST_MAX_COLORS> m_Colors;
    QMenu* m_Menu = nullptr;
    std::function<void(QMenu*)> m_MenuNotify;
    bool m_MenuShown = false;
    std::optional<QCursor> m_Cursor;
    QString m_TooltipText;
    unsigned m_TooltipStyle = 0;
    QPixmap m_Background;
    int m_CheckState = 0;
    unsigned m_TypeStyle = BS_PUSHBUTTON;
    QString m_Link;
    std::array<QIcon, 2> m_Icons;  // [0] in, [1] out
    std::array<std::optional<BitmapImage>, 2> m_Bitmaps;
};
