#pragma once

#include <stdio.h>
#include <sys/wait.h>

#include <string>

namespace tabellon::testing {

// What a real client (the engine's shell, Python) printed, and its exit status.
struct ProgramOutput {
    std::string out;
    int status = -1;
};

// Runs a shell command line and collects its standard output.
inline ProgramOutput RunProgram(const std::string& command) {
    ProgramOutput result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t got;
    while ((got = ::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A path or text as one word of a shell command line.
inline std::string ShellWord(const std::string& text) {
    std::string word = "'";
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

}  // namespace tabellon::testing
