#include "ui/sqlwindow/sql_line_colours.h"

#include "services/sql/sql_line_runs.h"
#include "ui/qt_text.h"

namespace tabellon {
namespace {

const QColor kKeyword(0x00, 0x00, 0x80);
const QColor kString(0x80, 0x00, 0x00);
const QColor kName(0x00, 0x60, 0x60);
const QColor kNumber(0x00, 0x00, 0xFF);
const QColor kComment(0x00, 0x80, 0x00);

const QColor* ColourOf(SqlRunKind kind) {
    switch (kind) {
        case SqlRunKind::Keyword:
            return &kKeyword;
        case SqlRunKind::StringLiteral:
            return &kString;
        case SqlRunKind::Comment:
            return &kComment;
        case SqlRunKind::QuotedName:
            return &kName;
        case SqlRunKind::Number:
            return &kNumber;
        case SqlRunKind::Other:
            break;
    }
    return nullptr;
}

}  // namespace

std::vector<ColouredRun> ColourSqlLine(std::string_view line) {
    std::vector<ColouredRun> coloured;
    // Runs never split a UTF-8 sequence, so decoding run by run counts the same QString
    // positions as decoding the whole line, malformed bytes included, in one pass.
    int start = 0;
    for (const SqlRun& run : SqlLineRuns(line)) {
        const int length =
            static_cast<int>(ToQt(line.substr(run.begin, run.end - run.begin)).size());
        if (const QColor* colour = ColourOf(run.kind)) coloured.push_back({start, length, *colour});
        start += length;
    }
    return coloured;
}

}  // namespace tabellon
