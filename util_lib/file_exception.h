// CFExeption: a failure inside CFileOperation, with the system's error code (0 when the failure
// is the class's own) and its text.
#pragma once

#include <cstdint>
#include <string>

namespace util_lib {

class CFExeption {
public:
    // The system's message for the code.
    explicit CFExeption(std::uint32_t error);
    // A text of the class's own; the code is 0.
    explicit CFExeption(std::string text);

    std::string GetErrorText() const { return m_strError; }
    std::uint32_t GetErrorCode() const { return m_dwError; }

private:
    std::string m_strError;
    std::uint32_t m_dwError = 0;
};

}  // namespace util_lib
