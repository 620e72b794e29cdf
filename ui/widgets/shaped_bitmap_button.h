// CShapedBitmapButton, the legacy page's owner-drawn button: a bitmap for each state (normal,
// pressed or checked, disabled, hot under the mouse, focused), an optional shape bitmap whose
// white pixels are transparent and cut the button to the rest (the window's mask, so clicks
// there miss the button), a raised or sunken edge, a caption over the bitmap, and check-box or
// radio-button behaviour for buttons made with those styles.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>

class CShapedBitmapButton : public QPushButton {
public:
    enum { KIND_PUSH = 0, KIND_CHECK = 2, KIND_RADIO = 4 };
    enum { FIT_NATURAL = 0, FIT_STRETCH = 1, FIT_TILE = 2 };

    // The state bitmaps; a null pixmap is none.
    struct Bitmaps {
        QPixmap normal;
        QPixmap pressed;
        QPixmap hot;
        QPixmap disabled;
        QPixmap focused;
        QImage shape;
    };

    explicit CShapedBitmapButton(QWidget* parent = nullptr);

    // Takes the kind from the dialog template's button style: both low bits a check box, bits 0
    // and 3 an automatic radio button, anything else a push button.
    void PreSubclassWindow(unsigned buttonStyle);
    int Kind() const { return m_nKind; }

    // Bitmap resource ids, 0 for none; the disabled look falls back to the normal bitmap.
    void SetButtonBitmaps(int normal, int pressed, int hot, int disabled, int focused, int shape,
                          short fitMode, int edge, short focusInset);
    void SetButtonBitmaps(const Bitmaps& bitmaps, short fitMode, int edge, short focusInset);
    QColor SetCaptionColor(const QColor& color);
    void SetToolTip(const QString& text) { setToolTip(text); }
    int ReleaseMouseCapture();

    // BM_SETCHECK and BM_GETCHECK.
    void SetCheck(int check);
    int GetCheck() const { return m_bIsChecked ? 1 : 0; }

    short FitMode() const { return m_nFitMode; }
    short FocusInset() const { return m_nFocusInset; }
    bool IsMouseInside() const { return m_bMouseInside; }

    // The region of the pixels that differ from `transparent`: one rectangle per run of a row.
    static QRegion BuildRegionFromMask(const QImage& mask, QRgb transparent);

protected:
    bool hitButton(const QPoint& point) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PaintBitmap(QPainter& painter, const QPixmap& bitmap, const QRect& rect) const;

    bool m_bIsChecked = false;
    int m_nKind = KIND_PUSH;
    bool m_bMouseInside = false;
    bool m_bPressedByMouse = false;
    Bitmaps m_Bitmaps;
    short m_nFocusInset = 0;
    QColor m_crCaption;
    int m_bEdge = 0;
    short m_nFitMode = FIT_STRETCH;
};
