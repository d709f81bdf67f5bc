#pragma once

#include <cstddef>
#include <string_view>

namespace tabellon {

// Texts are UTF-8; widths, cuts and limits count characters (code points), never bytes, so a
// cut never splits a multi-byte sequence. Malformed bytes count one character each.

// Bytes of the character that starts at byte `pos`: its lead byte and the continuation bytes
// that follow, as many as the lead byte announces.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos);
// Number of characters in a text.
std::size_t Utf8Length(std::string_view text);
// The first `count` characters of a text (all of it when it is shorter).
std::string_view Utf8Prefix(std::string_view text, std::size_t count);
// The text is well-formed UTF-8: no stray continuation bytes, no overlong or cut sequences, no
// surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);
// Offset of the first byte where the text stops being well-formed; its size when it never does.
std::size_t FirstInvalidUtf8(std::string_view text);

}  // namespace tabellon
