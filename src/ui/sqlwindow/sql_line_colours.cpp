#include "ui/sqlwindow/sql_line_colours.h"

#include <QSet>

namespace tabellon {
namespace {

const QSet<QString>& Keywords() {
    static const QSet<QString> words = {
        "ABORT",      "ACTION",     "ADD",       "AFTER",      "ALL",
        "ALTER",      "AND",        "AS",        "ASC",        "AUTOINCREMENT",
        "BEFORE",     "BEGIN",      "BETWEEN",   "BY",         "CASCADE",
        "CASE",       "CHECK",      "COLLATE",   "COLUMN",     "COMMIT",
        "CONFLICT",   "CONSTRAINT", "CREATE",    "CROSS",      "DEFAULT",
        "DEFERRABLE", "DELETE",     "DESC",      "DISTINCT",   "DROP",
        "EACH",       "ELSE",       "END",       "ESCAPE",     "EXCEPT",
        "EXISTS",     "FOREIGN",    "FROM",      "GLOB",       "GROUP",
        "HAVING",     "IF",         "IGNORE",    "IN",         "INDEX",
        "INNER",      "INSERT",     "INSTEAD",   "INTEGER",    "INTERSECT",
        "INTO",       "IS",         "JOIN",      "KEY",        "LEFT",
        "LIKE",       "LIMIT",      "NOT",       "NULL",       "OF",
        "OFFSET",     "ON",         "OR",        "ORDER",      "OUTER",
        "PRAGMA",     "PRIMARY",    "RAISE",     "REFERENCES", "REPLACE",
        "RESTRICT",   "ROLLBACK",   "ROW",       "SELECT",     "SET",
        "TABLE",      "TEMP",       "TEMPORARY", "THEN",       "TRANSACTION",
        "TRIGGER",    "UNION",      "UNIQUE",    "UPDATE",     "USING",
        "VALUES",     "VIEW",       "WHEN",      "WHERE",      "WITH",
        "WITHOUT",    "TEXT",       "REAL",      "BLOB",       "NUMERIC",
        "VARCHAR",    "FLOAT",      "BOOLEAN",
    };
    return words;
}

const QColor kKeyword(0x00, 0x00, 0x80);
const QColor kString(0x80, 0x00, 0x00);
const QColor kName(0x00, 0x60, 0x60);
const QColor kNumber(0x00, 0x00, 0xFF);
const QColor kComment(0x00, 0x80, 0x00);

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// End of a run that starts with an opening quote; doubled closing quotes stay inside.
qsizetype QuotedEnd(const QString& line, qsizetype start, QChar close) {
    qsizetype pos = start + 1;
    while (pos < line.size()) {
        if (line[pos] != close) {
            ++pos;
        } else if (close != u']' && pos + 1 < line.size() && line[pos + 1] == close) {
            pos += 2;
        } else {
            return pos + 1;
        }
    }
    return line.size();
}

}  // namespace

std::vector<ColouredRun> ColourSqlLine(const QString& line) {
    std::vector<ColouredRun> runs;
    auto add = [&runs](qsizetype start, qsizetype end, const QColor& colour) {
        runs.push_back({static_cast<int>(start), static_cast<int>(end - start), colour});
    };
    qsizetype pos = 0;
    while (pos < line.size()) {
        const QChar c = line[pos];
        if (c == u'-' && line.mid(pos, 2) == QLatin1String("--")) {
            add(pos, line.size(), kComment);
            break;
        }
        if (c == u'/' && line.mid(pos, 2) == QLatin1String("/*")) {
            const qsizetype close = line.indexOf(QLatin1String("*/"), pos + 2);
            const qsizetype end = close < 0 ? line.size() : close + 2;
            add(pos, end, kComment);
            pos = end;
        } else if (c == u'\'') {
            const qsizetype end = QuotedEnd(line, pos, u'\'');
            add(pos, end, kString);
            pos = end;
        } else if (c == u'"' || c == u'`' || c == u'[') {
            const qsizetype end = QuotedEnd(line, pos, c == u'[' ? QChar(u']') : c);
            add(pos, end, kName);
            pos = end;
        } else if (IsWordChar(c)) {
            qsizetype end = pos;
            while (end < line.size() && IsWordChar(line[end])) ++end;
            const QString word = line.mid(pos, end - pos);
            if (c.isDigit()) {
                add(pos, end, kNumber);
            } else if (Keywords().contains(word.toUpper())) {
                add(pos, end, kKeyword);
            }
            pos = end;
        } else {
            ++pos;
        }
    }
    return runs;
}

}  // namespace tabellon
