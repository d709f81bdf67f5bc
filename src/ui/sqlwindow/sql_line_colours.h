#pragma once

#include <QColor>
#include <string_view>
#include <vector>

namespace tabellon {

// A run of characters of one line painted in one colour, in QString positions.
struct ColouredRun {
    int start = 0;
    int length = 0;
    QColor colour;
};

// The colours of one UTF-8 line of SQL (keywords, string literals, quoted names, numbers and
// comments) at the positions of the same line as a QString. Each line is coloured on its own, so
// a view painting a few lines of a long text needs nothing from the lines above them; a block
// comment is coloured where it opens and closes on one line.
std::vector<ColouredRun> ColourSqlLine(std::string_view line);

}  // namespace tabellon
