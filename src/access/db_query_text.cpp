// DbQuery: the SQL lines, their parameters and the text run at open.
#include <algorithm>

#include "access/date_time_text.h"
#include "access/db_connection.h"
#include "access/db_query.h"
#include "access/errors.h"
#include "access/sql_params.h"
#include "access/text_util.h"

namespace tabellon {

void DbQuery::SetSQL(std::vector<std::string> lines) {
    sql_ = std::move(lines);
    text_ = JoinLines(sql_);
    QueryChanged();
}

void DbQuery::SetSQLText(std::string_view text) {
    sql_ = SplitLines(text);
    text_ = text;
    QueryChanged();
}

void DbQuery::QueryChanged() {
    Close();
    if (RawSQL) {
        effectiveSql_ = SQLText();
        return;
    }
    Params.clear();
    ParsedSQL parsed = ParseSQLParams(SQLText());
    effectiveSql_ = std::move(parsed.text);
    for (std::string& name : parsed.names) Params.push_back({std::move(name), {}, {}});
}

std::string DbQuery::TextToRun() {
    if (TrimText(SQLText()).empty()) throw DbAccessError("no query specified");
    if (MaxResults == 0 && StartResult != 0) MaxResults = -1;
    std::string text = effectiveSql_;
    if (!Params.empty()) text = SubstituteParams(std::move(text));
    if (MaxResults != 0) text += " limit " + std::to_string(MaxResults);
    if (StartResult != 0) text += " offset " + std::to_string(StartResult);
    lastRun_ = text;
    return text;
}

std::string DbQuery::SubstituteParams(std::string text) const {
    const LocaleServices& locale = Connection != nullptr ? Connection->Locale() : CLocale();
    const std::string pattern = SQLiteDateFormat ? "yyyy-mm-dd hh:nn:ss.zzz" : TableDateFormat;
    for (const DbParam& param : Params) {
        const auto at = text.find('?');
        if (at == std::string::npos) break;
        if (param.DataType == FieldType::ftBlob || param.DataType == FieldType::ftGraphic) {
            text.replace(at, 1, "\x02");
            continue;
        }
        std::string value = param.Value.value_or("");
        if (value.empty() && param.Value) {
            text.replace(at, 1, "NULL");
            continue;
        }
        ReplaceAll(value, "?", "\x01");
        ReplaceAll(value, "\r\n", "\n");
        if (param.DataType == FieldType::ftDateTime) {
            if (const auto parts = ReadDateTime(value)) {
                value = pattern.empty() ? locale.FormatDate(parts->year, parts->month, parts->day)
                                        : FormatDateTimePattern(*parts, pattern, locale);
            }
        }
        text.replace(at, 1, QuoteLiteral(value));
    }
    std::replace(text.begin(), text.end(), '\x01', '?');
    // Line ends become single line feeds, not blanks: a blank would let a "--" comment run on
    // over the lines after it.
    ReplaceAll(text, "\r\n", "\n");
    return text;
}

}  // namespace tabellon
