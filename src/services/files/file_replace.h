#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tabellon {

// A file that could not be written. The message names the file and gives the system's reason:
// "Unable to write to <path>: <reason>".
class FileWriteError : public std::runtime_error {
  public:
    FileWriteError(const std::string& path, const std::string& reason)
        : std::runtime_error("Unable to write to " + path + ": " + reason) {}
};

// Replaces a file's contents with `bytes`, the one way every file of the program is written.
// The new contents go to a new file beside the target, synced, and renamed over it only when
// complete, so a failure leaves the previous contents as they were; the target keeps its
// permission bits (and, where allowed, its owner), and a symbolic link keeps pointing to it.
// A target the user may not write is refused, and so is the open database (or a link to it). When the folder cannot take a new file but the
// target exists and may be written, the target is written in place. A failure raises
// FileWriteError with the path as given.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

// The same replacement written piece by piece, for contents too large to hold at once (an
// exported table). Nothing reaches the target until Commit; an object destroyed without it
// leaves the previous contents (except where the target had to be written in place). Failures
// raise FileWriteError with the path as given.
class ReplacementFile {
  public:
    explicit ReplacementFile(const std::string& path);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    void Write(std::string_view bytes);
    // Syncs and puts the new contents in place of the old.
    void Commit();

  private:
    struct Sink;
    void Open();

    std::string path_;
    std::unique_ptr<Sink> sink_;
};

}  // namespace tabellon
