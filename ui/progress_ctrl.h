// A slot's progress bar. Slot workers set its range and position from their own threads: the
// values are kept under the bar's lock and shown by the GUI thread.
#pragma once

#include <QProgressBar>

#include "platform/window_ui.h"

class CProgressCtrl : public QProgressBar, public platform::ProgressBar {
public:
    explicit CProgressCtrl(QWidget* parent = nullptr);

    // The position is kept within the range, as a Windows progress control does.
    void SetRange(int lower, int upper) override;
    void SetPos(int position) override;
    int GetPos() const override;

private:
    void ShowState();

    platform::HeadlessProgressBar m_State;  // thread-safe
};
