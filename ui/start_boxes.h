// Boxes shown before the window opens: each also goes to stderr, for a start with nobody at its
// screen (xvfb-run), and closes by itself after a few seconds, so such a start always goes on or
// ends.
#pragma once

#include "platform/window_ui.h"

// How long a box before the window waits for an answer.
inline constexpr int kStartBoxSeconds = 5;

// While it lives, every box goes this way, then to the provider it replaced.
class CStartBoxes final : public platform::MessageBoxProvider {
public:
    CStartBoxes();
    ~CStartBoxes() override;
    CStartBoxes(const CStartBoxes&) = delete;
    CStartBoxes& operator=(const CStartBoxes&) = delete;

    platform::DialogResult Show(const platform::MessageBoxRequest& request) override;

private:
    platform::MessageBoxProvider* m_Replaced;  // nullptr: the headless one
    platform::HeadlessMessageBox m_Headless;
};
