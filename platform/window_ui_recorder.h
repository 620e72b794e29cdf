// Recording fakes of the window interfaces for tests: they keep what the station logic showed,
// in order, and answer message boxes from a script. Safe to use from several threads.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/window_ui.h"

namespace platform {

// Keeps every message box asked for. Answers with the queued answers in order, then with the
// default button of each box.
class RecordingMessageBox final : public MessageBoxProvider {
public:
    DialogResult Show(const MessageBoxRequest& request) override;

    void QueueAnswer(DialogResult answer);
    std::vector<MessageBoxRequest> Requests() const;
    // The texts of the boxes, in order.
    std::vector<std::string> Texts() const;

private:
    mutable std::mutex m_Lock;
    std::vector<MessageBoxRequest> m_Requests;
    std::deque<DialogResult> m_Answers;
};

// A tile that keeps its state (HeadlessSlotTile) and every text and colour pair set, in order.
class RecordingSlotTile final : public HeadlessSlotTile {
public:
    void SetText(std::string_view text) override;
    void SetPaintColors(ColorRef text, ColorRef background) override;

    std::vector<std::string> TextHistory() const;
    // Pairs of (text colour, background colour).
    std::vector<std::pair<ColorRef, ColorRef>> ColorHistory() const;

private:
    mutable std::mutex m_HistoryLock;
    std::vector<std::string> m_Texts;
    std::vector<std::pair<ColorRef, ColorRef>> m_Colors;
};

// A progress bar that keeps its state (HeadlessProgressBar) and every position it took.
class RecordingProgressBar final : public HeadlessProgressBar {
public:
    void SetPos(int position) override;

    // The positions after each SetPos, kept within the range as shown.
    std::vector<int> PositionHistory() const;

private:
    mutable std::mutex m_HistoryLock;
    std::vector<int> m_Positions;
};

}  // namespace platform
