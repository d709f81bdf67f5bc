#pragma once

#include <stdexcept>
#include <string>

namespace tabellon {

// A file that could not be read: "<path>: <reason>". Missing() tells a path where nothing is.
class FileReadError : public std::runtime_error {
  public:
    FileReadError(const std::string& path, const std::string& reason, bool missing = false)
        : std::runtime_error(path + ": " + reason), missing_(missing) {}
    bool Missing() const { return missing_; }

  private:
    bool missing_;
};

// The bytes of a regular file, the one way the program reads a file of the user's. What stands
// at the path is looked at before anything is opened and again once it is: a pipe, a device, a
// folder or a link to one is refused (it could block the program or never end), and so is the
// open database (or a link to it), whose locks any other descriptor would drop when closed.
std::string ReadRegularFile(const std::string& path);

}  // namespace tabellon
