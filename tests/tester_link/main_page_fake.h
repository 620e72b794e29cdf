// A recording main page for the port mapping and disk arrival tests: tiles and progress bars that
// keep their history, the tester finder, the identify records, and a log of timer and identify
// calls. Work posted to the page runs at once on the caller's thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/window_ui_recorder.h"
#include "tester_link/main_page_link.h"

namespace oxbend_test {

inline constexpr platform::ColorRef kGrayText = platform::Rgb(109, 109, 109);

class FakeMainPage final : public MainPageLink {
public:
    platform::SlotTile& SlotTileAt(int index) override { return m_Tiles.at(index); }
    platform::ProgressBar& SlotProgressAt(int index) override { return m_Bars.at(index); }
    platform::ColorRef GrayTextColor() const override { return kGrayText; }
    CTesterFinder& TesterFinder() override { return *m_Finder; }

    void SetIdentifyDriveNumber(int port, std::uint8_t driveNumber) override {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_IdentifyDrive.at(port) = driveNumber;
    }
    bool StartSlotIdentify(int port) override {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Log.push_back(platform::Format("identify %d drive %d", port, m_IdentifyDrive.at(port)));
        return true;
    }
    void SetPageTimer(int timerId, std::uint32_t periodMs) override {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Log.push_back(platform::Format("set timer %d %u", timerId, periodMs));
    }
    void KillPageTimer(int timerId) override {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Log.push_back(platform::Format("kill timer %d", timerId));
    }
    bool PageWindowExists() const override { return m_WindowExists; }
    void PostToPage(std::function<void()> work) override { work(); }

    // Calls in order: "identify <port> drive <n>", "set timer <id> <ms>", "kill timer <id>".
    std::vector<std::string> TakeLog() {
        std::lock_guard<std::mutex> lock(m_Lock);
        std::vector<std::string> log;
        log.swap(m_Log);
        return log;
    }
    // devicenum of slots 1-24.
    std::vector<std::uint32_t> DeviceNums() const {
        return {m_Finder->devicenum + 1, m_Finder->devicenum + 25};
    }
    platform::RecordingSlotTile& Tile(int index) { return m_Tiles.at(index); }
    platform::RecordingProgressBar& Bar(int index) { return m_Bars.at(index); }

    bool m_WindowExists = true;

private:
    std::array<platform::RecordingSlotTile, kSlotTileCount> m_Tiles;
    std::array<platform::RecordingProgressBar, kSlotTileCount> m_Bars;
    std::unique_ptr<CTesterFinder> m_Finder = std::make_unique<CTesterFinder>();
    std::mutex m_Lock;
    std::array<std::uint8_t, 24> m_IdentifyDrive{};
    std::vector<std::string> m_Log;
};

}  // namespace oxbend_test
