#pragma once

#include <string>
#include <vector>

namespace tabellon {

class DataModule;

// The engine's integrity check of the data module's database, one line per finding ("ok" for a
// sound file). A badly damaged file makes the engine end the check, after the lines it found,
// with the damage as an error: the lines are kept and the error follows as "ERROR: <message>".
// A database that cannot be connected gives no lines (the connect has shown its error).
std::vector<std::string> IntegrityReport(DataModule& data);

}  // namespace tabellon
