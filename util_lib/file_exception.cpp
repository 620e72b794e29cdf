// CFExeption: the text of a system error code comes from the system message table.
#include "util_lib/file_exception.h"

#include <utility>

#include "platform/system_message.h"

namespace util_lib {

CFExeption::CFExeption(std::uint32_t error)
    : m_strError(platform::SystemErrorMessage(error)), m_dwError(error) {}

CFExeption::CFExeption(std::string text) : m_strError(std::move(text)) {}

}  // namespace util_lib
