#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>

namespace tabellon::testing {

// What a program run through the shell wrote (standard output and error together) and how it
// ended.
struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// Runs a shell command line and waits for it; for judging the program's files with real clients.
inline ProgramRun RunProgram(const std::string& commandLine) {
    ProgramRun run;
    FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// True when a program of this name is on the search path.
inline bool ProgramAvailable(const std::string& name) {
    return RunProgram("command -v " + name + " >/dev/null").exitCode == 0;
}

}  // namespace tabellon::testing
