// CCheckComboBox, a drop-down list whose items each carry a check box. A click on an item's box
// in the open list, Space in the open list or on the closed control, or a click on the box in
// the closed control's field toggles the item's check; a click on an item's text selects it as
// in a plain combo box. Each toggle is reported to the parent.
//
// Item indexes outside the items read as unchecked and change nothing.
#pragma once

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <vector>

class CCheckComboBox : public QComboBox {
public:
    // The notification codes the parent receives with the control id (WM_COMMAND).
    enum : int { CHECK_CHANGED = 0, CBN_SELCHANGE = 1 };
    using ParentCommand = std::function<void(int controlId, int code)>;

    explicit CCheckComboBox(QWidget* parent = nullptr);

    // Places the control on `parent` as control `id`.
    bool Create(const QRect& rect, QWidget* parent, int id);
    void SetParentCommand(ParentCommand command) { m_Command = std::move(command); }

    int GetCheck(int index) const;
    // The previous check (0 or 1); a changed check repaints the control.
    int SetCheck(int index, int check);
    void CheckAll(int check);
    // The check bytes, one per item in item order.
    const std::vector<std::uint8_t>& Checks() const { return m_aChecks; }

    // The box of an item drawn in a rectangle: from its left edge, text height + leading + 6 wide.
    QRect BoxRect(const QRect& itemRect) const;
    // The rectangle of the closed control's box.
    QRect FieldBoxRect() const;
    // Repaints of the control that a check change asked for.
    int RepaintRequests() const { return m_RepaintRequests; }

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Toggle(int index);
    void Command(int code);
    bool ListEvent(QEvent* event);
    bool FieldClick(QMouseEvent* event);

    std::vector<std::uint8_t> m_aChecks;
    ParentCommand m_Command;
    // The next left-button release in the open list is the list's own (a click on a text).
    bool m_bPassButtonUp = false;
    int m_RepaintRequests = 0;
};
