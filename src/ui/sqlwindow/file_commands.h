#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tabellon {

// The answers to the question whether a changed file's text is saved before its window closes.
enum class CloseChoice { Save, Discard, Cancel };

// The dialogs of the SQL windows' Load and Save, replaceable so that tests answer them.
struct SqlFileDialogs {
    // The file to read or write, starting in the given folder; empty on cancel.
    std::function<std::string(QWidget* parent, const std::string& startDir)> ChooseLoadFile;
    std::function<std::string(QWidget* parent, const std::string& startDir)> ChooseSaveFile;
    // A file that could not be read or written.
    std::function<void(QWidget* parent, const std::string& message)> ShowFileError;
    // The window's text from the file at the path has changed: save, discard or keep it open.
    std::function<CloseChoice(QWidget* parent, const std::string& path)> AskSaveChanges;
};
// The dialogs every SQL window uses; the real ones until replaced.
SqlFileDialogs& SqlWindowDialogs();

// Asks for a file starting in `folder` and reads it; `folder` becomes the file's folder. Nothing
// when the user cancelled or the file could not be read (which has been reported). The file's
// path goes to `path` when given.
std::optional<std::vector<std::string>> LoadCommandFile(QWidget* parent, std::string& folder,
                                                        std::string* path = nullptr);
// Asks for a file starting in `folder` and writes the lines, each ended by CR LF, through a new
// file moved over the old one; `folder` becomes the file's folder. An existing file is replaced
// only when the user agrees, the open database never (MayWriteFile). A failure is reported and
// leaves any previous file as it was. Answers the path written, empty when nothing was.
std::string SaveCommandFile(QWidget* parent, std::string& folder,
                            const std::vector<std::string>& lines);
// Writes the lines to the path as SaveCommandFile does, without asking; a failure is reported
// and answers false.
bool WriteCommandFile(QWidget* parent, const std::string& path,
                      const std::vector<std::string>& lines);

}  // namespace tabellon
