#include "export/sql_text_rules.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "access/sql_scanner.h"
#include "text/text_util.h"

namespace tabellon {
namespace {

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

std::string CollapseBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

std::string DropBlanksBeforeCommas(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ',') {
            while (!out.empty() && out.back() == ' ') out.pop_back();
        }
        out += c;
    }
    return out;
}

// Every "--" becomes "/*"; from there the text is lower-cased up to the next CR, in front of which
// each comment opened since the previous CR is closed. Without a CR the comment stays open.
std::string LineCommentsToBlocks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t open = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            out += "/*";
            ++open;
            ++i;
        } else if (text[i] == '\r') {
            for (; open > 0; --open) out += "*/";
            out += '\r';
        } else {
            out += open > 0 ? AsciiLower(text[i]) : text[i];
        }
    }
    return out;
}

// Index just after the CR or LF in front of `index`, or 0 when there is none.
std::size_t LineStartBefore(std::string_view text, std::size_t index) {
    while (index > 0 && !IsLineBreak(text[index - 1])) --index;
    return index;
}

// The first word between the "(" or "," that opens the column definition ending at `end` and
// `end` itself; parenthesised parts inside the definition, such as DECIMAL(15, 2), are skipped.
std::string DefinitionHead(std::string_view text, std::size_t end) {
    int depth = 0;
    for (std::size_t i = end; i-- > 0;) {
        const char c = text[i];
        if (c == ')') {
            ++depth;
        } else if (c == '(' && depth > 0) {
            --depth;
        } else if ((c == '(' || c == ',') && depth == 0) {
            return WordAt(1, TrimText(text.substr(i + 1, end - i - 1)));
        }
    }
    return {};
}

bool IsSpaceOrBreak(char c) {
    return c == ' ' || c == '\t' || IsLineBreak(c);
}

// The text up to the first blank, tab or line break.
std::string FirstWord(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && !IsSpaceOrBreak(text[end])) ++end;
    return std::string(text.substr(0, end));
}

// Indexes of the parentheses around a key's column list that follows the removed marker after
// blanks, as in a table constraint "PRIMARY KEY (a, b)"; none when no such list follows.
std::optional<std::pair<std::size_t, std::size_t>> KeyColumnList(std::string_view text,
                                                                 std::size_t markerIndex) {
    std::size_t open = markerIndex;
    while (open < text.size() && text[open] == ' ') ++open;
    if (open >= text.size() || text[open] != '(') return std::nullopt;
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) return std::pair{open, i};
    }
    return std::nullopt;
}

// Where the literal or quoted name that ends at `last` begins, read by the one scanner from the
// start of the text; npos when `last` is not the final byte of one.
std::size_t QuotedStretchStart(std::string_view text, std::size_t last) {
    for (std::size_t pos = 0; pos < text.size();) {
        const SqlStretch stretch = SqlStretchAt(text, pos);
        if (stretch.end > last) {
            const bool quoted = stretch.kind == SqlStretchKind::StringLiteral ||
                                stretch.kind == SqlStretchKind::QuotedName;
            return quoted && stretch.end == last + 1 ? stretch.begin : std::string_view::npos;
        }
        pos = stretch.end;
    }
    return std::string_view::npos;
}

// Where a table constraint that ends in the marker begins: at "CONSTRAINT name" directly in
// front of the marker, else at the marker.
std::size_t ConstraintStart(std::string_view text, std::size_t markerIndex) {
    // The start of the word that ends in front of `end`, past blanks and line breaks.
    // A quoted name ([pk a], 'pk a' after the double quotes became apostrophes) is one word,
    // blanks and all.
    const auto wordBefore = [&](std::size_t end) {
        while (end > 0 && IsSpaceOrBreak(text[end - 1])) --end;
        if (end > 0) {
            if (const std::size_t quoted = QuotedStretchStart(text, end - 1); quoted < end) {
                return quoted;
            }
        }
        while (end > 0 && !IsSpaceOrBreak(text[end - 1]) && text[end - 1] != ',' &&
               text[end - 1] != '(') {
            --end;
        }
        return end;
    };
    const std::size_t name = wordBefore(markerIndex);
    const std::size_t keyword = wordBefore(name);
    if (name == markerIndex || keyword == name) return markerIndex;
    return AsciiUpper(FirstWord(text.substr(keyword))) == "CONSTRAINT" ? keyword : markerIndex;
}

}  // namespace

std::string CommentedOut(std::string_view text) {
    return std::string("/*") + kCrLf + std::string(text) + kCrLf + "*/";
}

std::string ReplaceEveryIgnoringCase(std::string_view text, std::string_view pattern,
                                     std::string_view replacement) {
    if (pattern.empty()) return std::string(text);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + pattern.size() <= text.size() &&
            AsciiEqualNoCase(text.substr(i, pattern.size()), pattern)) {
            out += replacement;
            i += pattern.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string CleanSql(std::string_view text) {
    std::string s = DropBlanksBeforeCommas(CollapseBlanks(text));
    std::replace(s.begin(), s.end(), '"', '\'');
    return LineCommentsToBlocks(s);
}

std::size_t RemovePrimaryKeyMarker(std::string& text) {
    constexpr std::string_view kMarker = "PRIMARY KEY";
    const std::size_t at = text.find(kMarker);
    if (at == std::string::npos) return 0;
    text.erase(at, kMarker.size());
    return at + 1;
}

std::string PrimaryKeyColumn(std::size_t position, std::string_view text) {
    if (position == 0) return {};
    const std::size_t markerIndex = std::min(position - 1, text.size());
    if (const auto list = KeyColumnList(text, markerIndex)) {
        return std::string(TrimText(text.substr(list->first + 1, list->second - list->first - 1)));
    }
    const std::size_t lineStart = LineStartBefore(text, markerIndex);
    // On the first line the word would be CREATE; the column is then found by its delimiters.
    if (TrimText(text.substr(0, lineStart)).empty()) return DefinitionHead(text, markerIndex);
    // The first word of the marker's line, which a name cannot span; a typeless column
    // ("id PRIMARY KEY") is that word alone.
    return FirstWord(TrimText(text.substr(lineStart, markerIndex - lineStart)));
}

void RemoveKeyColumnList(std::string& text, std::size_t position) {
    if (position == 0 || position > text.size() + 1) return;
    const std::size_t markerIndex = position - 1;
    const auto list = KeyColumnList(text, markerIndex);
    if (!list) return;
    std::size_t from = ConstraintStart(text, markerIndex);
    std::size_t to = list->second + 1;
    // The comma that separated the clause from its neighbour goes with it.
    std::size_t before = from;
    while (before > 0 && IsSpaceOrBreak(text[before - 1])) --before;
    std::size_t after = to;
    while (after < text.size() && IsSpaceOrBreak(text[after])) ++after;
    if (before > 0 && text[before - 1] == ',') {
        from = before - 1;
    } else if (after < text.size() && text[after] == ',') {
        to = after + 1;
    }
    text.erase(from, to - from);
}

std::string StripTail(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || IsLineBreak(text[end - 1]))) --end;
    if (end > 0 && text[end - 1] == ')') --end;
    return std::string(text.substr(0, end));
}

std::string WordAt(std::size_t position, std::string_view text) {
    const std::size_t begin = position == 0 ? 0 : position - 1;
    if (begin >= text.size()) return {};
    std::size_t end = begin;
    while (end < text.size() && text[end] != ' ' && !IsLineBreak(text[end])) ++end;
    return std::string(TrimText(text.substr(begin, end - begin)));
}

std::string TextBetween(std::string_view start, std::string_view end, std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            s += ' ';
            ++i;
        } else {
            s += text[i];
        }
    }
    const std::size_t at = s.find(start);
    if (at == std::string::npos) return {};
    s.erase(0, at + start.size());
    const std::size_t stop = s.find(end);
    if (stop != std::string::npos && stop > 0) s.erase(stop);
    return std::string(TrimText(s));
}

std::size_t LastBlank(std::string_view text) {
    const std::size_t at = text.rfind(' ');
    return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace tabellon
