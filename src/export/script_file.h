#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tabellon {

class ReplacementFile;

// A script file written an entry at a time, each followed by CR LF, as the bytes held in memory
// (no byte order mark), through the safe writer: only Commit puts the new file in place of the
// previous one, so a failure or an abandoned script leaves that as it was. A failed write raises
// FileWriteError naming the file.
class ScriptFile {
  public:
    explicit ScriptFile(const std::string& path);
    ~ScriptFile();
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    void Add(std::string entry);
    void Commit();

  private:
    std::unique_ptr<ReplacementFile> file_;
    std::string bytes_;
};

// Writes the whole script so.
void WriteScript(const std::string& path, const std::vector<std::string>& script);

}  // namespace tabellon
