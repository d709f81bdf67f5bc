/*
 * Counts and cuts UTF-8 text by characters, judging each character's length from its lead byte.
 */
#include "access/utf8.h"

namespace tabellon {

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t length = 1;
    // A character takes only the continuation bytes that actually follow, so a truncated sequence
    // counts as shorter, a stray continuation byte counts as one character, and the walk never
    // passes the end.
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

}  // namespace tabellon
