/*
 * Records what is asked of a message box, a tile and a progress bar so that it can be read back
 * later, with message box answers queued beforehand. The tile and the bar pass each change to
 * their headless base and then append it to a history, under a separate lock held across both
 * steps so that history order matches the order applied.
 */
#include "platform/window_ui_recorder.h"

namespace platform {

DialogResult RecordingMessageBox::Show(const MessageBoxRequest& request) {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Requests.push_back(request);
    if (m_Answers.empty()) {
        return DefaultButton(request);
    }
    // Answers go out first in, first out, and are not checked against the request's button set.
    const DialogResult answer = m_Answers.front();
    m_Answers.pop_front();
    return answer;
}

void RecordingMessageBox::QueueAnswer(DialogResult answer) {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Answers.push_back(answer);
}

std::vector<MessageBoxRequest> RecordingMessageBox::Requests() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Requests;
}

std::vector<std::string> RecordingMessageBox::Texts() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    std::vector<std::string> texts;
    for (const auto& request : m_Requests) {
        texts.push_back(request.text);
    }
    return texts;
}

void RecordingSlotTile::SetText(std::string_view text) {
    std::lock_guard<std::mutex> guard(m_HistoryLock);
    HeadlessSlotTile::SetText(text);
    m_Texts.emplace_back(text);
}

void RecordingSlotTile::SetPaintColors(ColorRef text, ColorRef background) {
    std::lock_guard<std::mutex> guard(m_HistoryLock);
    HeadlessSlotTile::SetPaintColors(text, background);
    m_Colors.emplace_back(text, background);
}

std::vector<std::string> RecordingSlotTile::TextHistory() const {
    std::lock_guard<std::mutex> guard(m_HistoryLock);
    return m_Texts;
}

std::vector<std::pair<ColorRef, ColorRef>> RecordingSlotTile::ColorHistory() const {
    std::lock_guard<std::mutex> guard(m_HistoryLock);
    return m_Colors;
}

void RecordingProgressBar::SetPos(int position) {
    std::lock_guard<std::mutex> guard(m_HistoryLock);
    HeadlessProgressBar::SetPos(position);
    // Stores the position after clamping, not the argument: 150 in a 0..100 range is recorded as
    // 100.
    m_Positions.push_back(GetPos());
}

std::vector<int> RecordingProgressBar::PositionHistory() const {
    std::lock_guard<std::mutex> guard(m_HistoryLock);
    return m_Positions;
}

}  // namespace platform
