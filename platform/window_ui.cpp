/*
 * Sends each message box to the installed provider, or to a headless one that answers by itself,
 * and keeps the state of a windowless tile and progress bar in memory. Both ShowMessageBox forms
 * end in the provider read from one atomic pointer, which SetMessageBoxProvider swaps. The tile
 * and the bar share nothing with that path: each object guards its fields with its own mutex, and
 * the text getters return copies, so no caller holds a reference into guarded state.
 */
#include "platform/window_ui.h"

#include <algorithm>
#include <atomic>

#include "platform/debug_output.h"
#include "platform/text.h"

namespace platform {
namespace {

// Borrowed, never deleted here; null selects the headless provider.
std::atomic<MessageBoxProvider*> gMessageBoxProvider{nullptr};

MessageBoxProvider& ActiveMessageBoxProvider() {
    static HeadlessMessageBox headless;
    // The acquire load pairs with the exchange in SetMessageBoxProvider, so a thread that sees a
    // new pointer also sees the provider as it was set up before the install.
    MessageBoxProvider* provider = gMessageBoxProvider.load(std::memory_order_acquire);
    return provider != nullptr ? *provider : headless;
}

}  // namespace

std::vector<DialogResult> ButtonsOf(MessageBoxButtons buttons) {
    switch (buttons) {
        case MessageBoxButtons::Ok:
            return {DialogResult::Ok};
        case MessageBoxButtons::OkCancel:
            return {DialogResult::Ok, DialogResult::Cancel};
        case MessageBoxButtons::AbortRetryIgnore:
            return {DialogResult::Abort, DialogResult::Retry, DialogResult::Ignore};
        case MessageBoxButtons::YesNoCancel:
            return {DialogResult::Yes, DialogResult::No, DialogResult::Cancel};
        case MessageBoxButtons::YesNo:
            return {DialogResult::Yes, DialogResult::No};
        case MessageBoxButtons::RetryCancel:
            return {DialogResult::Retry, DialogResult::Cancel};
    }
    // Reached only by a value outside the enum, such as a cast integer. It keeps the list
    // non-empty, which front() and index 0 in the DefaultButton overloads rely on.
    return {DialogResult::Ok};
}

DialogResult DefaultButton(MessageBoxButtons buttons) {
    return ButtonsOf(buttons).front();
}

DialogResult DefaultButton(const MessageBoxRequest& request) {
    const std::vector<DialogResult> buttons = ButtonsOf(request.buttons);
    // For YesNoCancel, place 1 gives No, while 3 or -1 is outside the set and gives Yes.
    const bool inSet = request.defaultButton >= 0 &&
                       static_cast<std::size_t>(request.defaultButton) < buttons.size();
    return buttons[inSet ? static_cast<std::size_t>(request.defaultButton) : 0];
}

DialogResult HeadlessMessageBox::Show(const MessageBoxRequest& request) {
    const DialogResult answer = DefaultButton(request);
    WriteDebugOutput(Format("[MessageBox] %s: %s -> %d\r\n", request.caption.c_str(),
                            request.text.c_str(), static_cast<int>(answer)));
    return answer;
}

MessageBoxProvider* SetMessageBoxProvider(MessageBoxProvider* provider) {
    // A single exchange means that two threads installing at once each get back exactly the
    // provider they replaced. Scoped installs must still end in reverse order, or an older pointer
    // is put back over a newer one.
    return gMessageBoxProvider.exchange(provider, std::memory_order_acq_rel);
}

DialogResult ShowMessageBox(const MessageBoxRequest& request) {
    // The pointer is read once per call and no lock is held while the box is open, so a box
    // already showing stays with its provider after a swap.
    return ActiveMessageBoxProvider().Show(request);
}

DialogResult ShowMessageBox(std::string_view text, std::string_view caption,
                            MessageBoxButtons buttons, MessageBoxIcon icon) {
    // The default place stays 0 here, so without an operator a YesNo box from this form answers
    // Yes.
    MessageBoxRequest request;
    request.text = std::string(text);
    request.caption = std::string(caption);
    request.buttons = buttons;
    request.icon = icon;
    return ShowMessageBox(request);
}

void HeadlessSlotTile::SetText(std::string_view text) {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Text = std::string(text);
}

std::string HeadlessSlotTile::GetText() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Text;
}

void HeadlessSlotTile::SetPaintColors(ColorRef text, ColorRef background) {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_TextColor = text;
    m_BackgroundColor = background;
}

void HeadlessSlotTile::SetTextSize(int height, int width) {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_TextHeight = height;
    m_TextWidth = width;
}

void HeadlessSlotTile::Repaint() {
    // Only counts the request; the setters do not raise the count themselves.
    std::lock_guard<std::mutex> guard(m_Lock);
    ++m_RepaintCount;
}

ColorRef HeadlessSlotTile::TextColor() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_TextColor;
}

ColorRef HeadlessSlotTile::BackgroundColor() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_BackgroundColor;
}

int HeadlessSlotTile::TextHeight() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_TextHeight;
}

int HeadlessSlotTile::TextWidth() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_TextWidth;
}

int HeadlessSlotTile::RepaintCount() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_RepaintCount;
}

void HeadlessSlotTile::SetResultTexts(std::string_view state, std::string_view code,
                                      std::string_view message) {
    // One lock covers all three texts, but each getter locks separately, so reads made during an
    // update can mix old and new results.
    std::lock_guard<std::mutex> guard(m_Lock);
    m_StateText = std::string(state);
    m_ErrorCodeText = std::string(code);
    m_ErrorMessageText = std::string(message);
}

std::string HeadlessSlotTile::StateText() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_StateText;
}

std::string HeadlessSlotTile::ErrorCodeText() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_ErrorCodeText;
}

std::string HeadlessSlotTile::ErrorMessageText() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_ErrorMessageText;
}

void HeadlessProgressBar::SetRange(int lower, int upper) {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Lower = lower;
    m_Upper = upper;
    // std::clamp needs its lower bound first, hence min and max for a reversed range. A position
    // of 80 becomes 50 when the range shrinks to 0..50.
    m_Position = std::clamp(m_Position, std::min(lower, upper), std::max(lower, upper));
}

void HeadlessProgressBar::SetPos(int position) {
    std::lock_guard<std::mutex> guard(m_Lock);
    // The range in force now decides: 500 set under 0..100 is stored as 100 and stays 100 if the
    // range later grows to 0..1000.
    m_Position = std::clamp(position, std::min(m_Lower, m_Upper), std::max(m_Lower, m_Upper));
}

int HeadlessProgressBar::GetPos() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Position;
}

int HeadlessProgressBar::Lower() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Lower;
}

int HeadlessProgressBar::Upper() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Upper;
}

}  // namespace platform
