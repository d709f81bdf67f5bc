#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace tabellon {

// The ":name" parameters of a command text, each name once, in order of first appearance.
std::vector<std::string> CommandParameterNames(std::string_view text);

// Asks for a value of each parameter in one modal dialog (line edits named "param_" and the
// name), filled with the values given before; nullopt when the user cancelled.
std::optional<std::map<std::string, std::string>> AskParameterValues(
    QWidget* parent, const std::vector<std::string>& names,
    const std::map<std::string, std::string>& previous);

}  // namespace tabellon
