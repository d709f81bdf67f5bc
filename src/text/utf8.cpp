/*
 * Measures, cuts and checks UTF-8 text. Utf8CharLength is the lenient step by which Utf8Length and
 * Utf8Prefix advance: it takes as many continuation bytes as the lead byte announces and lets a
 * malformed byte count as one character. FirstInvalidUtf8 applies the strict well-formedness
 * rules, and IsValidUtf8 reduces its answer to yes or no.
 */
#include "text/utf8.h"

namespace tabellon {

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    // Precondition: pos lies inside the text. A stray continuation byte (0x80 to 0xBF) is below
    // 0xC0 and stands alone. The loop stops at the text's end or at a non-continuation byte, so a
    // cut sequence is only as long as the bytes actually present.
    std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t length = 1;
    while (length < expected && pos + length < text.size() &&
           IsContinuation(static_cast<unsigned char>(text[pos + length]))) {
        ++length;
    }
    return length;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += Utf8CharLength(text, pos)) ++count;
    return count;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (; count > 0 && pos < text.size(); --count) pos += Utf8CharLength(text, pos);
    return text.substr(0, pos);
}

std::size_t FirstInvalidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        if (lead < 0x80) {
            ++pos;
            continue;
        }
        std::size_t length = 0;
        // Narrowing the second byte's range rejects overlong forms after E0 and F0, surrogates
        // after ED, and code points above U+10FFFF after F4. Lead bytes C0, C1, F5 and above, and
        // stray continuation bytes all fall into the else branch.
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return pos;
        }
        // A sequence cut off by the end of the text is reported at its lead byte, as is any later
        // bad byte in it.
        if (pos + length > text.size()) return pos;
        const auto second = static_cast<unsigned char>(text[pos + 1]);
        if (second < low || second > high) return pos;
        for (std::size_t i = 2; i < length; ++i) {
            if (!IsContinuation(static_cast<unsigned char>(text[pos + i]))) return pos;
        }
        pos += length;
    }
    return text.size();
}

bool IsValidUtf8(std::string_view text) {
    return FirstInvalidUtf8(text) == text.size();
}

}  // namespace tabellon
