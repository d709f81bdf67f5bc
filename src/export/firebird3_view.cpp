/*
 * Rewrites the query of a stored CREATE VIEW statement for Firebird 3. QueryStart walks the
 * statement with the shared scanner to find the AS that ends its head. QueryWriter then walks the
 * rest stretch by stretch: it copies literals and comments unchanged, rewrites quoted names
 * through `known` or FirebirdIdentifier, and passes each word of code to Word. Word decides
 * whether that word is a number, a keyword, a renamed function or a schema name. previousWord_
 * carries the last word across blanks, so a name right after AS can be recognised as an alias.
 */
#include "export/firebird3_view.h"

#include <utility>

#include "access/sql_scanner.h"
#include "text/text_util.h"
#include "export/firebird3_names.h"
#include "services/sql/sql_quoting.h"

namespace tabellon {
namespace {

// Bytes of 0x80 and above count as word bytes, so UTF-8 names stay single words.
bool IsWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '$' || u >= 0x80;
}

// The name inside a quoted name stretch, its doubled quotes made single.
std::string Unquoted(std::string_view quoted) {
    // A stretch shorter than two bytes has no inner part and is returned as it is.
    if (quoted.size() < 2) return std::string(quoted);
    const char open = quoted.front();
    const std::string_view inner = quoted.substr(1, quoted.size() - 2);
    if (open == '[') return std::string(inner);
    std::string name;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        name += inner[i];
        // A doubled quote is kept once and its second byte skipped, so "a""b" gives a"b. Bracketed
        // names have no doubling.
        if (inner[i] == open && i + 1 < inner.size() && inner[i + 1] == open) ++i;
    }
    return name;
}

// Index just past the AS that ends the head of the statement (outside parentheses, after VIEW).
std::size_t QueryStart(std::string_view sql) {
    // Depth and words are counted only in code stretches, so parentheses or an AS inside literals,
    // comments and quoted names are ignored. "CREATE VIEW v(a) AS SELECT" stops just after that
    // AS.
    bool afterView = false;
    int depth = 0;
    for (std::size_t pos = 0; pos < sql.size();) {
        const SqlStretch stretch = SqlStretchAt(sql, pos);
        pos = stretch.end;
        if (stretch.kind != SqlStretchKind::Code) continue;
        for (std::size_t i = stretch.begin; i < stretch.end;) {
            const char c = sql[i];
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (!IsWordByte(c)) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < stretch.end && IsWordByte(sql[end])) ++end;
            const std::string_view word = sql.substr(i, end - i);
            if (AsciiEqualNoCase(word, "VIEW")) afterView = true;
            if (afterView && depth == 0 && AsciiEqualNoCase(word, "AS")) return end;
            i = end;
        }
    }
    return std::string_view::npos;
}

// The engine's functions that Firebird 3 has under another name, with the same arguments.
std::optional<std::string_view> FirebirdFunction(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> kRenamed[] = {
        {"group_concat", "LIST"}, {"ifnull", "COALESCE"}, {"length", "CHAR_LENGTH"}};
    for (const auto& [engine, firebird] : kRenamed) {
        if (AsciiEqualNoCase(name, engine)) return firebird;
    }
    return std::nullopt;
}

// The first byte after blanks and line breaks from `at`, or '\0' at the end.
char NextVisible(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' ||
                                text[at] == '\n')) {
        ++at;
    }
    return at < text.size() ? text[at] : '\0';
}

class QueryWriter {
  public:
    // Keeps references, so the text and `known` must outlive Write. Write appends to out_, so each
    // writer is used for one call.
    QueryWriter(std::string_view sql, const KnownFirebirdName& known) : sql_(sql), known_(known) {}

    std::string Write(std::size_t from) {
        for (std::size_t pos = from; pos < sql_.size();) {
            const SqlStretch stretch = SqlStretchAt(sql_, pos);
            const std::string_view text = sql_.substr(stretch.begin, stretch.end - stretch.begin);
            if (stretch.kind == SqlStretchKind::QuotedName) {
                const std::string name = Unquoted(text);
                // Clearing previousWord_ keeps a quoted name from counting as the word before an
                // alias.
                out_ += known_(name).value_or(FirebirdIdentifier(name));
                previousWord_.clear();
            } else if (stretch.kind == SqlStretchKind::Code) {
                Code(stretch.begin, stretch.end);
            } else {
                out_ += text;
            }
            pos = stretch.end;
        }
        return out_;
    }

  private:
    void Code(std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end;) {
            // "==" is written as "=", which Firebird uses for equality.
            if (sql_[i] == '=' && i + 1 < end && sql_[i + 1] == '=') {
                out_ += '=';
                i += 2;
                continue;
            }
            if (!IsWordByte(sql_[i])) {
                // Blanks keep previousWord_, so "AS  x" still sees AS, while any other byte, such
                // as ',', clears it.
                if (sql_[i] != ' ' && sql_[i] != '\t' && sql_[i] != '\r' && sql_[i] != '\n') {
                    previousWord_.clear();
                }
                out_ += sql_[i++];
                continue;
            }
            std::size_t stop = i;
            while (stop < end && IsWordByte(sql_[stop])) ++stop;
            Word(sql_.substr(i, stop - i), stop);
            i = stop;
        }
    }

    void Word(std::string_view word, std::size_t after) {
        const char next = NextVisible(sql_, after);
        const bool number = word[0] >= '0' && word[0] <= '9';
        const bool call = next == '(';
        // A bare keyword is a keyword, unless it stands where only a name can: before a
        // comma, a dot, a closing parenthesis or the end.
        const bool keywordHere =
            IsSqlKeyword(word) && !(next == ',' || next == '.' || next == ')' || next == '\0');
        std::optional<std::string> name;
        // Only renamed functions change. Other calls, such as count(, stay as written and are
        // never passed to known_. "length (x)" still counts as a call, because blanks are skipped.
        if (call) {
            if (const auto function = FirebirdFunction(word)) name = std::string(*function);
        }
        // known_ is asked about plain words only, never numbers, calls or keywords in keyword
        // position.
        if (!number && !call && !keywordHere) name = known_(word);
        // A reserved word used as an alias after AS is passed through FirebirdIdentifier, so
        // Firebird reads it as a name.
        if (!name && !number && AsciiEqualNoCase(previousWord_, "AS") && IsFirebirdReserved(word)) {
            name = FirebirdIdentifier(word);
        }
        out_ += name.value_or(std::string(word));
        // The word is remembered as written, even when it was replaced in the output.
        previousWord_ = std::string(word);
    }

    std::string_view sql_;
    const KnownFirebirdName& known_;
    std::string out_;
    std::string previousWord_;
};

}  // namespace

// Empty when no AS ends the head. Otherwise the rewritten query is returned with surrounding
// blanks trimmed.
std::string FirebirdViewQuery(std::string_view createView, const KnownFirebirdName& known) {
    const std::size_t start = QueryStart(createView);
    if (start == std::string_view::npos) return {};
    return std::string(TrimText(QueryWriter(createView, known).Write(start)));
}

}  // namespace tabellon
