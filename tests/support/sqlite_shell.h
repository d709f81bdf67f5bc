#pragma once

#include <stdio.h>

#include <array>
#include <string>

#include "file_bytes.h"

namespace tabellon::testing {

// Runs input through the engine's own shell on a database file, stopping at the first error as
// a command run does, and answers what the shell printed (errors included).
inline std::string RunSqliteShell(const std::string& database, const std::string& input) {
    const std::string script = database + ".shell-input";
    WriteBytes(script, input);
    const std::string command = "sqlite3 -bail '" + database + "' < '" + script + "' 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        std::size_t read = 0;
        while ((read = ::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            output.append(buffer.data(), read);
        }
        ::pclose(pipe);
    }
    return output;
}

// The database's contents as the shell writes them out: the same text for the same data.
inline std::string DumpWithShell(const std::string& database) {
    return RunSqliteShell(database, ".dump\n");
}

}  // namespace tabellon::testing
