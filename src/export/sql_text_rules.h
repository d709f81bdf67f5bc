#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text operations shared by the dialect conversions. They work on 8-bit text with fixed literal
// patterns and never look at the database. Positions count from 1; 0 means "not found".
namespace tabellon {

inline constexpr char kCrLf[] = "\r\n";

// The text as a block comment: "/*", the text and "*/" on lines of their own.
std::string CommentedOut(std::string_view text);
// Replaces every occurrence of a pattern, compared without regard to ASCII case, scanning left to
// right; replaced text is not searched again.
std::string ReplaceEveryIgnoringCase(std::string_view text, std::string_view pattern,
                                     std::string_view replacement);

// Collapses runs of blanks, drops blanks in front of commas, turns double quotes into apostrophes
// and "--" line comments into lower-case block comments closed in front of the next CR.
std::string CleanSql(std::string_view text);

// Deletes the first "PRIMARY KEY" (exact capitals) and answers the position it stood at, or 0.
std::size_t RemovePrimaryKeyMarker(std::string& text);

// The key column(s) of the primary key marker removed at `position`, first rule that applies:
// the text inside the parentheses that follow the marker after blanks (a table constraint such
// as "PRIMARY KEY (a, b)"); on the statement's first line, which also holds CREATE, the first
// word of the column definition in front of the marker; the first word of the marker's line when
// the marker does not begin it; otherwise empty.
std::string PrimaryKeyColumn(std::size_t position, std::string_view text);

// When the marker removed at `position` was a table constraint, deletes what is left of it (its
// column list, a CONSTRAINT name in front, and the comma that separated it), so that the key can
// be written elsewhere.
void RemoveKeyColumnList(std::string& text, std::size_t position);

// Deletes trailing blanks, CRs and LFs, then one closing parenthesis if the text ends with it.
std::string StripTail(std::string_view text);

// The word from `position` up to the next blank, CR or LF; empty beyond the end.
std::string WordAt(std::size_t position, std::string_view text);

// The trimmed text after the first `start` and in front of the next `end`, with CR LF pairs
// read as blanks; empty when `start` does not occur.
std::string TextBetween(std::string_view start, std::string_view end, std::string_view text);

// Position of the last blank, 0 when there is none.
std::size_t LastBlank(std::string_view text);

}  // namespace tabellon
