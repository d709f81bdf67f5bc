/*
 * Turns the lines of a results text into SQL commands. DecideConvert collapses blank pairs in the
 * first line, then matches it against the CREATE prefixes, which give a drop line (the one for a
 * table commented out), or against "SELECT ", which gives the query and its table. ConvertResults
 * acts on that decision: it puts the drop line and a line of one blank above the results, or has
 * the data module turn the query's rows into INSERT commands and then closes the query.
 * MakeDropLine and TableAfterFrom both read the object's name through NameAt.
 */
#include "services/sql/convert_rules.h"

#include <array>

#include "access/sql_scanner.h"
#include "text/text_util.h"
#include "services/data/data_module.h"

namespace tabellon {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // Only the text is put into capitals, so the prefix must already be in capitals; every caller
    // here passes one that is.
    return text.size() >= prefix.size() && AsciiUpper(text.substr(0, prefix.size())) == prefix;
}

bool OpensQuotedName(char c) {
    return c == '"' || c == '`' || c == '[';
}

}  // namespace

std::string CollapseBlankPairs(std::string_view line) {
    std::string result;
    result.reserve(line.size());
    for (std::size_t begin = 0; begin < line.size();) {
        const SqlStretch stretch = SqlStretchAt(line, begin);
        if (stretch.kind != SqlStretchKind::Code) {
            // String literals, quoted names and comments are copied unchanged.
            result.append(line.substr(stretch.begin, stretch.end - stretch.begin));
        } else {
            for (std::size_t pos = stretch.begin; pos < stretch.end; ++pos) {
                result += line[pos];
                // The second blank of a pair is skipped: three blanks become two, and four also
                // become two.
                if (line[pos] == ' ' && pos + 1 < stretch.end && line[pos + 1] == ' ') ++pos;
            }
        }
        begin = stretch.end;
    }
    return result;
}

std::string_view NameAt(std::string_view text) {
    // find_first_not_of gives npos on an all-blank text; the clamp turns that into an empty name.
    const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
    text.remove_prefix(start);
    std::size_t pos = 0;
    // "." is no stop, so "main.t" stays one name.
    while (pos < text.size() && text[pos] != ' ' && text[pos] != '(' && text[pos] != ';') {
        // A quoted name is read whole, blanks and brackets inside included.
        pos = OpensQuotedName(text[pos]) ? SqlStretchAt(text, pos).end : pos + 1;
    }
    return text.substr(0, pos);
}

std::string MakeDropLine(std::string_view prefix, std::string_view line) {
    const std::string upperPrefix = AsciiUpper(prefix);
    if (!StartsWithNoCase(line, upperPrefix)) return {};
    std::string_view rest = line.substr(prefix.size());
    std::string result = upperPrefix;
    constexpr std::string_view kIfNotExists = "IF NOT EXISTS ";
    const std::string_view afterBlanks =
        rest.substr(std::min(rest.find_first_not_of(' '), rest.size()));
    // "CREATE TABLE IF NOT EXISTS t (a)" builds "CREATE TABLE IF EXISTS " and then adds "t", read
    // from "t (a)"; the two steps below turn it into "DROP TABLE IF EXISTS t;".
    if (StartsWithNoCase(afterBlanks, kIfNotExists)) {
        result += "IF EXISTS ";
        rest = afterBlanks.substr(kIfNotExists.size());
    }
    result += NameAt(rest);
    // " UNIQUE " and "CREATE " are only ever found in the prefix part, which is in capitals.
    if (const auto unique = result.find(" UNIQUE "); unique != std::string::npos) {
        // 8 is the length of " UNIQUE ": "CREATE UNIQUE INDEX ix" becomes "CREATE INDEX ix" and
        // then "DROP INDEX ix;".
        result.replace(unique, 8, " ");
    }
    // Every prefix DecideConvert passes begins with "CREATE ", so this is found at offset 0.
    result.replace(result.find("CREATE "), 7, "DROP ");
    return result + ";";
}

std::string TableAfterFrom(std::string_view line) {
    constexpr std::string_view kFrom = " FROM ";
    const auto from = line.find(kFrom);
    if (from == std::string_view::npos) return {};
    return std::string(NameAt(line.substr(from + kFrom.size())));
}

ConvertDecision DecideConvert(std::string_view firstResultLine) {
    // Collapsing first lets "CREATE  TABLE" (two blanks) match its prefix.
    const std::string f = CollapseBlankPairs(firstResultLine);
    struct Rule {
        std::string_view prefix;
        bool commentedOut;
    };
    // The table's drop line is written behind "-- ", so running the output as it stands drops no
    // table; the other objects' drop lines run.
    static constexpr std::array<Rule, 5> kRules = {{{"CREATE TABLE ", true},
                                                    {"CREATE VIEW ", false},
                                                    {"CREATE TRIGGER ", false},
                                                    {"CREATE INDEX ", false},
                                                    {"CREATE UNIQUE INDEX ", false}}};
    for (const Rule& rule : kRules) {
        if (!StartsWithNoCase(f, rule.prefix)) continue;
        const std::string drop = MakeDropLine(rule.prefix, f);
        return {ConvertDecision::DropAndDefinition, rule.commentedOut ? "-- " + drop : drop, {}};
    }
    // The whole collapsed line is kept as the query to run again.
    if (StartsWithNoCase(f, "SELECT ")) return {ConvertDecision::Inserts, f, TableAfterFrom(f)};
    return {};
}

std::vector<std::string> ConvertResults(DataModule& data, const std::vector<std::string>& results) {
    // With no lines there is nothing to read a decision from, so no commands come back.
    if (results.empty()) return {};
    ConvertDecision decision = DecideConvert(results.front());
    std::vector<std::string> commands;
    switch (decision.kind) {
        case ConvertDecision::Nothing:
            break;
        case ConvertDecision::Inserts:
            data.ResultsToInserts(decision.line, decision.table, commands);
            // The query is closed only after ResultsToInserts has filled the commands.
            data.CloseQuery();
            break;
        case ConvertDecision::DropAndDefinition:
            // The two extra places are for the drop line and the line of one blank.
            commands.reserve(results.size() + 2);
            commands.push_back(std::move(decision.line));
            commands.emplace_back(" ");
            commands.insert(commands.end(), results.begin(), results.end());
            break;
    }
    return commands;
}

}  // namespace tabellon
