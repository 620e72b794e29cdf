// Message boxes of the station logic shown as Qt message boxes. A box asked for on a worker
// thread is shown on the GUI thread, and the worker waits until the operator has closed it.
#pragma once

#include "platform/window_ui.h"

class CQtMessageBox final : public platform::MessageBoxProvider {
public:
    platform::DialogResult Show(const platform::MessageBoxRequest& request) override;
};
