// The Linux back end of TextToDouble: strtod in the "C" locale, so a locale set by the GUI toolkit
// never turns '.' into ','.
#include <locale.h>
#include <stdlib.h>

#include <string>

#include "platform/text.h"

namespace platform {
namespace {

locale_t ClassicLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

double TextToDouble(std::string_view text) {
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, ClassicLocale());
}

}  // namespace platform
