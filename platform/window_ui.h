// What the station logic does to a window, as small interfaces the GUI implements: a message
// box that any thread may show, a slot tile (text and colours) and a progress bar. The station
// logic never includes the GUI toolkit; without a GUI the headless implementations below stand
// in, and tests use the recording fakes of window_ui_recorder.h.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// COLORREF: 0x00BBGGRR, red in the low byte.
using ColorRef = std::uint32_t;

constexpr ColorRef Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<ColorRef>(red) | (static_cast<ColorRef>(green) << 8) |
           (static_cast<ColorRef>(blue) << 16);
}
constexpr std::uint8_t RedOf(ColorRef color) {
    return static_cast<std::uint8_t>(color);
}
constexpr std::uint8_t GreenOf(ColorRef color) {
    return static_cast<std::uint8_t>(color >> 8);
}
constexpr std::uint8_t BlueOf(ColorRef color) {
    return static_cast<std::uint8_t>(color >> 16);
}

// The button sets of a Windows message box (MB_OK, MB_OKCANCEL, ...), in their Windows order.
enum class MessageBoxButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MessageBoxIcon { None, Error, Question, Warning, Information };

// The button that closed a dialog, with the Windows values (IDOK 1 ... IDNO 7).
enum class DialogResult : int {
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7
};

struct MessageBoxRequest {
    std::string text;
    std::string caption;  // empty: the provider shows the program's name
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    MessageBoxIcon icon = MessageBoxIcon::None;
    bool topmost = false;
    // The default button's place in the set (0: the first, 1: the second as MB_DEFBUTTON2, ...):
    // the one Enter presses and a box without an operator answers.
    int defaultButton = 0;
};

// The buttons of a set, in their Windows order.
std::vector<DialogResult> ButtonsOf(MessageBoxButtons buttons);
// The default button of a button set: its first, as on Windows.
DialogResult DefaultButton(MessageBoxButtons buttons);
// The default button of a box: the one at its `defaultButton` place, the first where the set has
// no such place.
DialogResult DefaultButton(const MessageBoxRequest& request);

// Shows a modal message box and returns the button pressed. Called from any thread; it blocks
// only the calling thread until the box is closed.
class MessageBoxProvider {
public:
    virtual ~MessageBoxProvider() = default;
    virtual DialogResult Show(const MessageBoxRequest& request) = 0;
};

// Without an operator: writes the box to the debugger output and returns the default button.
class HeadlessMessageBox final : public MessageBoxProvider {
public:
    DialogResult Show(const MessageBoxRequest& request) override;
};

// Installs the provider every ShowMessageBox uses; nullptr goes back to the headless one. The
// provider must outlive every call that may reach it. Returns the provider installed before
// (nullptr for the headless one).
MessageBoxProvider* SetMessageBoxProvider(MessageBoxProvider* provider);

DialogResult ShowMessageBox(const MessageBoxRequest& request);
DialogResult ShowMessageBox(std::string_view text, std::string_view caption = {},
                            MessageBoxButtons buttons = MessageBoxButtons::Ok,
                            MessageBoxIcon icon = MessageBoxIcon::None);

// Installs a provider for its lifetime, then puts the previous one back.
class ScopedMessageBoxProvider {
public:
    explicit ScopedMessageBoxProvider(MessageBoxProvider& provider)
        : m_Previous(SetMessageBoxProvider(&provider)) {}
    ~ScopedMessageBoxProvider() { SetMessageBoxProvider(m_Previous); }
    ScopedMessageBoxProvider(const ScopedMessageBoxProvider&) = delete;
    ScopedMessageBoxProvider& operator=(const ScopedMessageBoxProvider&) = delete;

private:
    MessageBoxProvider* m_Previous;
};

// A slot's status tile. Changes show at the next Repaint (the Windows invalidate with the
// background erased).
class SlotTile {
public:
    virtual ~SlotTile() = default;
    virtual void SetText(std::string_view text) = 0;
    virtual std::string GetText() const = 0;
    virtual void SetPaintColors(ColorRef text, ColorRef background) = 0;
    virtual void SetTextSize(int height, int width) = 0;
    virtual void Repaint() = 0;
    // The slot's last state, error code and error message, kept for the slot's result dialog;
    // the tile never shows them.
    virtual void SetResultTexts(std::string_view state, std::string_view code,
                                std::string_view message) = 0;
};

// A progress bar; the position is kept within the range, as a Windows progress control does.
class ProgressBar {
public:
    virtual ~ProgressBar() = default;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetPos(int position) = 0;
    virtual int GetPos() const = 0;
};

// Tile without a window: keeps its state. Safe to use from several threads.
class HeadlessSlotTile : public SlotTile {
public:
    void SetText(std::string_view text) override;
    std::string GetText() const override;
    void SetPaintColors(ColorRef text, ColorRef background) override;
    void SetTextSize(int height, int width) override;
    void Repaint() override;
    void SetResultTexts(std::string_view state, std::string_view code,
                        std::string_view message) override;

    ColorRef TextColor() const;
    ColorRef BackgroundColor() const;
    int TextHeight() const;
    int TextWidth() const;
    int RepaintCount() const;
    std::string StateText() const;
    std::string ErrorCodeText() const;
    std::string ErrorMessageText() const;

private:
    mutable std::mutex m_Lock;
    std::string m_Text;
    std::string m_StateText;
    std::string m_ErrorCodeText;
    std::string m_ErrorMessageText;
    ColorRef m_TextColor = 0;
    ColorRef m_BackgroundColor = 0;
    int m_TextHeight = 0;
    int m_TextWidth = 0;
    int m_RepaintCount = 0;
};

// Progress bar without a window: keeps its range (0 to 100 at first) and position.
class HeadlessProgressBar : public ProgressBar {
public:
    void SetRange(int lower, int upper) override;
    void SetPos(int position) override;
    int GetPos() const override;

    int Lower() const;
    int Upper() const;

private:
    mutable std::mutex m_Lock;
    int m_Lower = 0;
    int m_Upper = 100;
    int m_Position = 0;
};

}  // namespace platform
