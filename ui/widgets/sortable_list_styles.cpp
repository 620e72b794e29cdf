// The report list's window and extended styles, and what each one does to the view.
#include <QHeaderView>

#include "ui/widgets/sortable_list_ctrl.h"

bool CSortableListCtrl::SetGridLines(bool on) {
    const unsigned grid = LVS_EX_GRIDLINES;
    ModifyStyleEx(on ? 0 : grid, on ? grid : 0);
    return true;
}

unsigned CSortableListCtrl::SetExtendedStyle(unsigned style) {
    const unsigned previous = m_ExtendedStyle;
    // The bits of kAlwaysExtendedStyle are put back on every write, so no caller can remove them.
    m_ExtendedStyle = style | kAlwaysExtendedStyle;
    setShowGrid((m_ExtendedStyle & LVS_EX_GRIDLINES) != 0);
    viewport()->update();
    return previous;
}

bool CSortableListCtrl::ModifyStyleEx(unsigned remove, unsigned add, unsigned /*flags*/) {
    // Removal comes first, so a bit named in both arguments ends up set. The result tells whether
    // the stored style really changed: removing an always-on bit returns false.
    const unsigned previous = SetExtendedStyle((m_ExtendedStyle & ~remove) | add);
    return m_ExtendedStyle != previous;
}

// The style is put together from the live widget state on each call, so changes made directly
// through Qt show up too. m_UnmappedStyle supplies only bits that have no such counterpart.
unsigned CSortableListCtrl::GetStyle() const {
    unsigned style = m_UnmappedStyle | kAlwaysStyle;
    if (!HasColumnHeader()) {
        style |= LVS_NOCOLUMNHEADER;
    }
    if (!m_Sortable) {
        style |= LVS_NOSORTHEADER;
    }
    // WA_ForceDisabled marks a widget disabled explicitly; isEnabled() would also be false when
    // merely a parent is disabled.
    if (testAttribute(Qt::WA_ForceDisabled)) {
        style |= WS_DISABLED;
    }
    if ((focusPolicy() & Qt::TabFocus) != 0) {
        style |= WS_TABSTOP;
    }
    return style;
}

bool CSortableListCtrl::ModifyStyle(unsigned remove, unsigned add, unsigned /*flags*/) {
    constexpr unsigned kMapped = LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER | WS_DISABLED | WS_TABSTOP;
    const unsigned previous = GetStyle();
    // The order sets the priority: add beats remove, and kNeverStyle beats everything before it.
    const unsigned style = (((previous & ~remove) | add) | kAlwaysStyle) & ~kNeverStyle;
    if (style == previous) {
        return false;
    }
    // Mapped bits are kept out of the stored value. Otherwise GetStyle would go on reporting them
    // after the widget state had changed.
    m_UnmappedStyle = style & ~(kMapped | kAlwaysStyle);
    // The XOR leaves just the bits that flip, so a setter runs only when its own property changes.
    const unsigned changed = style ^ previous;
    if ((changed & LVS_NOSORTHEADER) != 0) {
        ApplySortable((style & LVS_NOSORTHEADER) == 0);
    }
    if ((changed & LVS_NOCOLUMNHEADER) != 0) {
        SetColumnHeaderShown((style & LVS_NOCOLUMNHEADER) == 0);
    }
    if ((changed & WS_DISABLED) != 0) {
        setEnabled((style & WS_DISABLED) == 0);
    }
    if ((changed & WS_TABSTOP) != 0) {
        const int policy = (style & WS_TABSTOP) != 0 ? (focusPolicy() | Qt::TabFocus)
                                                     : (focusPolicy() & ~Qt::TabFocus);
        setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
    }
    return true;
}

// Refuses while the header is hidden, whereas ModifyStyle calls ApplySortable directly and can
// change the flag even then.
bool CSortableListCtrl::SetSortable(bool on) {
    if (!HasColumnHeader()) {
        return false;
    }
    ApplySortable(on);
    return true;
}

void CSortableListCtrl::ApplySortable(bool on) {
    m_Sortable = on;
    horizontalHeader()->setSectionsClickable(on);
    if (!on) {
        ForgetOrder();
    }
    horizontalHeader()->viewport()->update();
}

// m_Sortable keeps its value while the header is hidden, so showing the header again restores
// sorting.
bool CSortableListCtrl::IsSortable() const {
    return HasColumnHeader() && m_Sortable;
}

bool CSortableListCtrl::HasColumnHeader() const {
    // isHidden() reflects an explicit hide, so the header counts as present even before the list
    // itself is on screen; isVisible() would not.
    return !horizontalHeader()->isHidden();
}

void CSortableListCtrl::SetColumnHeaderShown(bool shown) {
    horizontalHeader()->setVisible(shown);
}
