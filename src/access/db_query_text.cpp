// DbQuery: the SQL lines, their parameters and the text run at open.
#include <algorithm>

#include "access/date_time_text.h"
#include "access/db_connection.h"
#include "access/db_query.h"
#include "access/errors.h"
#include "access/sql_params.h"
#include "text/text_util.h"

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
    // Any change closes the result, because its fields came from the old text.
    Close();
    placeholders_.clear();
    // RawSQL runs the text as it is: no placeholders are parsed and Params are left as the caller
    // set them.
    if (RawSQL) {
        effectiveSql_ = SQLText();
        return;
    }
    // Params are rebuilt, so values assigned before the change are lost. Each new parameter starts
    // unassigned, as ftString.
    Params.clear();
    ParsedSQL parsed = ParseSQLParams(SQLText());
    effectiveSql_ = std::move(parsed.text);
    placeholders_ = std::move(parsed.placeholders);
    for (std::string& name : parsed.names) Params.push_back({std::move(name), {}, {}});
}

std::string DbQuery::TextToRun() {
    if (TrimText(SQLText()).empty()) throw DbAccessError("no query specified");
    // SQLite accepts OFFSET only after LIMIT, so StartResult 20 with no limit gives "... limit -1
    // offset 20". MaxResults keeps the -1 afterwards.
    if (MaxResults == 0 && StartResult != 0) MaxResults = -1;
    std::string text = Params.empty() ? effectiveSql_ : SubstituteParams();
    if (MaxResults != 0) text += " limit " + std::to_string(MaxResults);
    if (StartResult != 0) text += " offset " + std::to_string(StartResult);
    lastRun_ = text;
    return text;
}

std::string DbQuery::SubstituteParams() const {
    const LocaleServices& locale = Connection != nullptr ? Connection->Locale() : CLocale();
    const std::string pattern = SQLiteDateFormat ? "yyyy-mm-dd hh:nn:ss.zzz" : TableDateFormat;
    std::string text;
    std::size_t copied = 0;
    // Parameters beyond the placeholders found are skipped, and the text after the last
    // placeholder is copied whole.
    const std::size_t count = std::min(Params.size(), placeholders_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const DbParam& param = Params[i];
        text.append(effectiveSql_, copied, placeholders_[i] - copied);
        // The next copy starts just past the one-character "?".
        copied = placeholders_[i] + 1;
        if (param.DataType == FieldType::ftBlob || param.DataType == FieldType::ftGraphic) {
            text += '?';
            continue;
        }
        std::string value = param.Value.value_or("");
        // An assigned empty value is written as NULL, while an unassigned one goes to QuoteLiteral
        // as an empty text.
        if (value.empty() && param.Value) {
            text += "NULL";
            continue;
        }
        ReplaceAll(value, "\r\n", "\n");
        if (param.DataType == FieldType::ftDateTime) {
            // A date that ReadDateTime cannot read is quoted as given. If SQLiteDateFormat is off
            // and TableDateFormat is empty, only the locale's date is written.
            if (const auto parts = ReadDateTime(value)) {
                value = pattern.empty() ? locale.FormatDate(parts->year, parts->month, parts->day)
                                        : FormatDateTimePattern(*parts, pattern, locale);
            }
        }
        text += QuoteLiteral(value);
    }
    text.append(effectiveSql_, copied);
    return text;
}

}  // namespace tabellon
