/*
 * Compares two flash ID texts under a hex mask, so that chosen digits may differ, and hands out
 * that mask from a replaceable source. Blanks are dropped from the IDs, then the first 8 digits
 * and the next 6 are masked and compared separately.
 */
#include "steps/flash_id_mask.h"

#include <cstdint>
#include <mutex>

#include "platform/text.h"

namespace {

std::mutex gMaskLock;
FlashIdMaskSource gMaskSource;

std::string WithoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != ' ') {
            out += c;
        }
    }
    return out;
}

std::string Part(const std::string& digits, std::size_t from, std::size_t count) {
    // substr throws when the start lies past the end, so a short ID yields an empty part, which
    // Hex turns into 0.
    return from < digits.size() ? digits.substr(from, count) : std::string();
}

std::uint32_t Hex(const std::string& part) {
    return part.empty() ? 0 : platform::TextToUnsigned(part, 16);
}

bool MaskedEqual(const std::string& a, const std::string& b, const std::string& m,
                 const char* format) {
    const std::uint32_t mask = Hex(m);
    const std::string left = platform::Format(format, Hex(a) & mask);
    const std::string right = platform::Format(format, Hex(b) & mask);
    return platform::CompareNoCase(left, right) == 0;
}

}  // namespace

void SetFlashIdMaskSource(FlashIdMaskSource source) {
    std::lock_guard<std::mutex> lock(gMaskLock);
    gMaskSource = std::move(source);
}

std::string GetFlashIdMask() {
    FlashIdMaskSource source;
    {
        // The source is copied under the lock and called after its release, so it may itself call
        // SetFlashIdMaskSource without deadlock.
        std::lock_guard<std::mutex> lock(gMaskLock);
        source = gMaskSource;
    }
    return source ? source() : std::string();
}

MaskedIdParts MaskedIDCompare(const std::string& expected, const std::string& found,
                              const std::string& mask, bool stripMaskBlanks) {
    const std::string a = WithoutBlanks(expected);
    const std::string b = WithoutBlanks(found);
    const std::string m = stripMaskBlanks ? WithoutBlanks(mask) : mask;
    MaskedIdParts parts;
    // With mask ff00ffff, 98de9532 and 98ee9532 both become 98009532 and match.
    parts.highEqual = MaskedEqual(Part(a, 0, 8), Part(b, 0, 8), Part(m, 0, 8), "%.8x");
    parts.lowEqual = MaskedEqual(Part(a, 8, 6), Part(b, 8, 6), Part(m, 8, 6), "%.6x");
    return parts;
}
