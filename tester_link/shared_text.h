// A text shared between threads: each Get returns a copy taken under the value's own lock and
// each Set replaces it under that lock, so a reader never sees a half-written text.
#pragma once

#include <mutex>
#include <string>
#include <utility>

class SharedText {
public:
    SharedText() = default;
    explicit SharedText(std::string initial) : m_Text(std::move(initial)) {}
    SharedText(const SharedText&) = delete;
    SharedText& operator=(const SharedText&) = delete;

    std::string Get() const {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Text;
    }
    void Set(std::string text) {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Text = std::move(text);
    }

private:
    mutable std::mutex m_Lock;
    std::string m_Text;
};
