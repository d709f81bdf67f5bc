/*
 * Reads a whole regular file into a string. The path is checked by stat before opening, and the
 * descriptor by fstat after, so a folder, pipe, device or the open database is refused and a file
 * swapped in between is caught. Every failure becomes a FileReadError, and the descriptor owner
 * closes the file on each way out, thrown or not.
 */
#include "services/files/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "access/open_database_files.h"

namespace tabellon {
namespace {

constexpr const char* kNotRegular = "it is not a regular file (a pipe, device or folder)";

// Owns one descriptor; the negative value of a failed open is never closed.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Only ENOENT marks the error as missing.
[[noreturn]] void FailSystem(const std::string& path, int error) {
    throw FileReadError(path, std::strerror(error), error == ENOENT);
}

}  // namespace

std::string ReadRegularFile(const std::string& path) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) FailSystem(path, errno);
    if (S_ISDIR(before.st_mode)) FailSystem(path, EISDIR);
    if (!S_ISREG(before.st_mode)) throw FileReadError(path, kNotRegular);
    if (IsOpenDatabaseFile(path)) throw FileReadError(path, kOpenDatabaseReason);
    // Without O_NONBLOCK a pipe put in the file's place since would wait for a writer.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) FailSystem(path, errno);
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) FailSystem(path, errno);
    // A different device or inode than the first stat saw means another file now stands at the
    // path.
    if (!S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev ||
        opened.st_ino != before.st_ino) {
        throw FileReadError(path, kNotRegular);
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(opened.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            FailSystem(path, errno);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

}  // namespace tabellon
