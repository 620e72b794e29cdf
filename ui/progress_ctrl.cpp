/*
 * Keeps range and position in m_State, which a setter changes at once on the calling thread, then
 * posts a redraw that reads the state only when it runs, so the bar shows the newest values.
 */
#include "ui/progress_ctrl.h"

#include <algorithm>

#include "ui/gui_thread.h"

CProgressCtrl::CProgressCtrl(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    setRange(m_State.Lower(), m_State.Upper());
    setValue(m_State.GetPos());
}

void CProgressCtrl::SetRange(int lower, int upper) {
    m_State.SetRange(lower, upper);
    ShowState();
}

void CProgressCtrl::SetPos(int position) {
    m_State.SetPos(position);
    ShowState();
}

int CProgressCtrl::GetPos() const {
    return m_State.GetPos();
}

void CProgressCtrl::ShowState() {
    PostToGuiThread(this, [this] {
        const int lower = m_State.Lower();
        const int upper = m_State.Upper();
        // QProgressBar needs its minimum first: a range from 100 down to 0 is set as 0 to 100 and
        // drawn inverted.
        setRange(std::min(lower, upper), std::max(lower, upper));
        setInvertedAppearance(upper < lower);
        setValue(m_State.GetPos());
    });
}
