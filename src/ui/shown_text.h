#pragma once

#include <QString>
#include <string_view>

namespace tabellon {

// A name as the user is shown it in the tree, in captions and titles: line breaks, tabs, other
// control characters and the invisible marks that reorder or hide text (right-to-left
// override, isolates, zero-width characters) become visible escapes such as "\n" or "\u202E",
// so that no name can pass for another or break the line it stands on.
QString ShownText(const QString& name);
QString ShownText(std::string_view utf8);

}  // namespace tabellon
