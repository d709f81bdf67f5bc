#pragma once

#include <stdio.h>

#include <array>
#include <string>

namespace tabellon::testing {

// Runs SQL on a database through the engine's own shell, a process of its own that waits for no
// lock, and answers what it printed (errors included). Locks held by this process are seen as
// another program sees them, and a lock this process dropped by mistake shows as missing.
inline std::string RunEngineShell(const std::string& database, const std::string& sql) {
    const auto quoted = [](const std::string& text) {
        std::string out = "'";
        for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    };
    const std::string command = "sqlite3 -batch " + quoted(database) + " " + quoted(sql) + " 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "<no shell>";
    std::array<char, 4096> buffer{};
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), got);
    }
    ::pclose(pipe);
    return output;
}

// Whether another program could start writing the database now.
inline bool OthersMayWrite(const std::string& database) {
    return RunEngineShell(database, "BEGIN IMMEDIATE; ROLLBACK;").empty();
}

}  // namespace tabellon::testing
