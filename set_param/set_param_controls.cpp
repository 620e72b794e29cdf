/*
 * Keeps list contents and positions for the windowless control table.
 */
#include "set_param/set_param_controls.h"

void ControlStateTable::SetListPos(int id, int position) {
    State& state = m_States[id];
    // As a list box: a position outside the entries selects nothing.
    state.listPos =
        position >= 0 && position < static_cast<int>(state.items.size()) ? position : -1;
}

// Fill a list before selecting in it, because new entries drop the old position.
void ControlStateTable::SetListItems(int id, const std::vector<std::string>& items) {
    State& state = m_States[id];
    state.items = items;
    state.listPos = -1;
}

// Reading an id never written gives the defaults without adding an entry.
const ControlStateTable::State& ControlStateTable::Get(int id) const {
    static const State kUntouched;
    const auto found = m_States.find(id);
    return found == m_States.end() ? kUntouched : found->second;
}
