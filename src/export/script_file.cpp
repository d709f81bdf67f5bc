#include "export/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace tabellon {
namespace {

[[noreturn]] void ThrowSystemError(int error) {
    throw std::runtime_error(std::strerror(error));
}

// A file descriptor closed on every way out.
class FileHandle {
  public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now so that a failure to close is reported as a failed write.
    int Close() { return ::close(std::exchange(fd_, -1)); }

  private:
    int fd_;
};

// The file a link points to, so that a linked script is replaced, not the link.
std::string ResolvedPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

// Fails as opening the file for writing would (read-only file, directory, ...); answers the
// permission bits of an existing file, or -1 when there is none yet.
int CheckWritable(const std::string& path) {
    FileHandle probe(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (probe.get() < 0) {
        if (errno == ENOENT) return -1;
        ThrowSystemError(errno);
    }
    struct stat info {};
    if (::fstat(probe.get(), &info) != 0) ThrowSystemError(errno);
    return static_cast<int>(info.st_mode & 07777);
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowSystemError(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string Contents(const std::vector<std::string>& script) {
    std::string bytes;
    for (const std::string& entry : script) bytes.append(entry).append("\r\n");
    return bytes;
}

// Creates a new file beside the target; a leftover of an earlier run is never reused.
std::string CreateTemporary(const std::string& target, FileHandle& file) {
    const std::string stem = target + ".part-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0;; ++attempt) {
        std::string name = stem + std::to_string(attempt);
        // A new script gets the usual permissions, with the umask applied.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file.Reset(fd);
            return name;
        }
        if (errno != EEXIST || attempt >= 100) ThrowSystemError(errno);
    }
}

void Fill(FileHandle& file, int mode, const std::string& bytes) {
    if (mode >= 0 && ::fchmod(file.get(), static_cast<mode_t>(mode)) != 0) ThrowSystemError(errno);
    WriteAll(file.get(), bytes);
    if (::fsync(file.get()) != 0) ThrowSystemError(errno);
    if (file.Close() != 0) ThrowSystemError(errno);
}

}  // namespace

void WriteScript(const std::string& path, const std::vector<std::string>& script) {
    const std::string target = ResolvedPath(path);
    const int mode = CheckWritable(target);
    FileHandle file(-1);
    const std::string temporary = CreateTemporary(target, file);
    try {
        Fill(file, mode, Contents(script));
        if (::rename(temporary.c_str(), target.c_str()) != 0) ThrowSystemError(errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

}  // namespace tabellon
