/*
 * Rewrites one stored catalogue statement into InterBase/Firebird text. ConvertFirebird
 * upper-cases and cleans the statement, turns anything other than a table, index or view into a
 * comment, and then rewrites tables with ConvertTable and views with ConvertView. ConvertTable
 * moves a primary key out of the definition into a separate ALTER TABLE. ConvertView rebuilds the
 * view from its SELECT list, which ColumnList reads once for the names and once for the wrapped
 * items. Positions passed between the helpers count from 1, with 0 meaning none.
 */
#include "export/firebird_converter.h"

#include <utility>
#include <vector>

#include "text/text_util.h"
#include "text/utf8.h"
#include "export/sql_text_rules.h"

namespace tabellon {
namespace {

// Target line length in characters for a view's select items; a line runs on past it to the next
// comma.
constexpr std::size_t kWrapWidth = 64;

// Items end at every comma and at every line break (CR LF, CR or LF).
std::vector<std::string_view> SplitItems(std::string_view text) {
    std::vector<std::string_view> items;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != ',' && c != '\r' && c != '\n') continue;
        items.push_back(text.substr(begin, i - begin));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    items.push_back(text.substr(begin));
    return items;
}

// The alias after the last blank (names), or everything up to and including it (items).
std::string ItemPart(const std::string& item, ColumnListMode mode) {
    const std::size_t blank = LastBlank(item);
    // Without a blank the item serves as both name and item; "A.X Y" gives the name "Y" and the
    // item "A.X ".
    if (blank == 0) return item;
    return mode == ColumnListMode::Names ? item.substr(blank) : item.substr(0, blank);
}

// Ends a line at the first comma at or after each multiple of the wrap width, counting again
// from the next multiple after the comma that ended the previous line. Positions count
// characters, not bytes, so names in other scripts wrap where names in ASCII do.
std::string WrapItems(std::string_view list) {
    std::string out;
    bool due = false;
    std::size_t position = 0;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t length = Utf8CharLength(list, at);
        ++position;
        if (!due && position % kWrapWidth == 0) due = true;
        out.append(list.substr(at, length));
        // The break comes after the comma, so the blank that followed it begins the next line.
        if (due && list[at] == ',') {
            out += kCrLf;
            due = false;
        }
        at += length;
    }
    return out;
}

std::string ConvertTable(std::string t, std::size_t at) {
    // 13 is the length of "CREATE TABLE ", so this 1-based position lands on the table's name.
    const std::string name = WordAt(at + 13, t);
    const std::size_t marker = RemovePrimaryKeyMarker(t);
    const std::string column = marker > 0 ? PrimaryKeyColumn(marker, t) : std::string();
    RemoveKeyColumnList(t, marker);
    t += ";";
    t += kCrLf;
    if (column.empty() || name.empty()) return t;
    // StripTail drops the CR LF just added, so the key follows on the next line: "CREATE TABLE T
    // (ID INTEGER PRIMARY KEY, N TEXT)" becomes "CREATE TABLE T (ID INTEGER , N TEXT);" and then
    // "ALTER TABLE T ADD PRIMARY KEY (ID)".
    return StripTail(t) + kCrLf + "ALTER TABLE " + name + " ADD PRIMARY KEY (" + column + ")";
}

std::string ConvertView(const std::string& t, std::size_t at) {
    const std::string select = TextBetween("SELECT ", "FROM ", t);
    return "CREATE VIEW " + WordAt(at + 12, t) + " (" + kCrLf +
           ColumnList(select, ColumnListMode::Names) + ")" + kCrLf + "AS" + kCrLf + "SELECT " +
           ColumnList(select, ColumnListMode::Items) + kCrLf + FromClause(t);
}

}  // namespace

bool IsFirebirdStatement(std::string_view text) {
    return text.starts_with("CREATE UNIQUE INDEX") || text.starts_with("CREATE INDEX") ||
           text.starts_with("CREATE TABLE") || text.starts_with("CREATE VIEW");
}

std::string FromClause(std::string_view text) {
    std::size_t at = text.find("FROM ");
    if (at == std::string_view::npos) at = text.find("FROM\r\n");
    return at == std::string_view::npos ? std::string() : std::string(text.substr(at));
}

std::string ColumnList(std::string_view selectList, ColumnListMode mode) {
    const std::string list(TrimText(selectList));
    if (list.empty()) return {};
    std::string joined;
    for (std::string_view item : SplitItems(list)) {
        joined.append(std::string(TrimText(ItemPart(std::string(TrimText(item)), mode))))
            .append(", ");
    }
    joined = std::string(TrimText(joined));
    if (!joined.empty() && joined.back() == ',') joined.pop_back();
    if (mode == ColumnListMode::Items) return WrapItems(joined);
    std::string names = joined;
    ReplaceAll(names, ", ", ",\r\n");
    for (char& c : names) {
        if (c == '.') c = '_';
    }
    return names;
}

std::string ConvertFirebird(std::string_view statement) {
    std::string t(TrimText(AsciiUpper(statement)));
    if (!IsFirebirdStatement(t)) return CommentedOut(t);
    // The leading blank makes " REAL" match a type written after a name; the first CleanSql
    // collapses blank runs so that "  REAL" matches too, and the second applies the same rules to
    // the replaced text.
    t = CleanSql(ReplaceEveryIgnoringCase(CleanSql(t), " REAL", " DECIMAL(15, 2)"));
    // Adding 1 turns the 0-based index into the 1-based position that the helpers count in.
    if (const std::size_t at = t.find("CREATE TABLE "); at != std::string::npos) {
        t = ConvertTable(std::move(t), at + 1);
    }
    if (const std::size_t at = t.find("CREATE VIEW "); at != std::string::npos) {
        t = ConvertView(t, at + 1);
    }
    t = std::string(TrimText(t));
    if (!t.empty() && t.back() != ';') t += ';';
    return t;
}

}  // namespace tabellon
