#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabellon {

class DataModule;

// The rules of "Convert Results to SQL commands": from the first line of a results text to a
// drop line above an object's definition, or to INSERT commands for a SELECT's rows.

// Each pair of blanks becomes one blank, in one left-to-right pass over non-overlapping pairs.
// Blanks inside string literals, quoted names and comments are kept: they are part of a value
// or a name, and the line may name an object to drop or a SELECT to run again.
std::string CollapseBlankPairs(std::string_view line);

// The object's name as written after a keyword: a quoted part ("...", [...], `...`) is read whole
// with its quotes, so "order items" stays one name; a plain part ends at a blank, "(" or ";". Parts
// joined by "." (a schema) belong to the name. Leading blanks are skipped.
std::string_view NameAt(std::string_view text);

// "DROP <kind> <name>;" for a line that begins with prefix (any letter case), the prefix in
// capitals, " UNIQUE " dropped; "IF NOT EXISTS" before the name becomes "IF EXISTS". Empty when
// the line does not begin with the prefix.
std::string MakeDropLine(std::string_view prefix, std::string_view line);

// The name after the first " FROM " of the line, read as NameAt reads it; empty without " FROM ".
std::string TableAfterFrom(std::string_view line);

// What the first results line asks Convert to do.
struct ConvertDecision {
    enum Kind { Nothing, DropAndDefinition, Inserts };
    Kind kind = Nothing;
    // The drop line above the definition (DropAndDefinition), or the SELECT (Inserts).
    std::string line;
    // The table of the SELECT (Inserts).
    std::string table;
};
ConvertDecision DecideConvert(std::string_view firstResultLine);

// The command lines Convert produces from the results lines: the definition with its drop line
// and a line holding one blank above it, INSERT commands re-read through the data module, or
// nothing.
std::vector<std::string> ConvertResults(DataModule& data, const std::vector<std::string>& results);

}  // namespace tabellon
