#include "services/files/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "access/open_database_files.h"

namespace tabellon {
namespace {

// Carries the system's error number up to where the path is known.
struct SystemFailure {
    int error;
};

[[noreturn]] void Fail(int error) {
    throw SystemFailure{error};
}

// A file descriptor closed on every way out.
class FileHandle {
  public:
    explicit FileHandle(int fd = -1) : fd_(fd) {}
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
    // Closes now, so that a failure to close counts as a failed write.
    void Close() {
        if (::close(std::exchange(fd_, -1)) != 0) Fail(errno);
    }

  private:
    int fd_;
};

// The file a link points to, so that the file is replaced and the link kept.
std::string ResolvedPath(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

// Opening for writing tells whether the user may write the file, whatever the reason (mode
// bits, read-only file system, a folder in its place). Nothing when there is no file yet.
std::optional<struct stat> CheckWritable(const std::string& target) {
    FileHandle probe(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (probe.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail(errno);
    }
    struct stat info {};
    if (::fstat(probe.get(), &info) != 0) Fail(errno);
    return info;
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A new file beside the target; a leftover of an earlier run is never reused. Answers the
// system's error when the folder takes no new file.
int CreateTemporary(const std::string& target, FileHandle& file, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // A new file gets the usual permissions, with the umask applied.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file.Reset(fd);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

bool FolderRefusesNewFiles(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

}  // namespace

// How the contents reach the target: through a new file renamed over it, or (devices, pipes, a
// folder that takes no new file) straight into the target.
struct ReplacementFile::Sink {
    FileHandle file;
    std::string target;
    std::string temporary;  // empty when writing in place
    bool regular = true;
    std::uint64_t written = 0;
};

ReplacementFile::ReplacementFile(const std::string& path) : path_(path), sink_(new Sink) {
    // The open database is never replaced: its engine would go on writing into a deleted file.
    if (IsOpenDatabaseFile(path)) throw FileWriteError(path, kOpenDatabaseReason);
    try {
        Open();
    } catch (const SystemFailure& failure) {
        throw FileWriteError(path_, std::strerror(failure.error));
    }
}

ReplacementFile::~ReplacementFile() {
    if (!sink_->temporary.empty()) ::unlink(sink_->temporary.c_str());
}

void ReplacementFile::Open() {
    Sink& sink = *sink_;
    sink.target = ResolvedPath(path_);
    const std::optional<struct stat> existing = CheckWritable(sink.target);
    if (existing && !S_ISREG(existing->st_mode)) {
        sink.regular = false;
        sink.file.Reset(::open(sink.target.c_str(), O_WRONLY | O_CLOEXEC | O_TRUNC));
        if (sink.file.get() < 0) Fail(errno);
        return;
    }
    if (const int error = CreateTemporary(sink.target, sink.file, sink.temporary); error != 0) {
        sink.temporary.clear();
        if (!existing || !FolderRefusesNewFiles(error)) Fail(error);
        sink.file.Reset(::open(sink.target.c_str(), O_WRONLY | O_CLOEXEC));
        if (sink.file.get() < 0) Fail(errno);
        return;
    }
    if (existing) {
        if (::fchmod(sink.file.get(), existing->st_mode & 07777) != 0) Fail(errno);
        // Only a privileged user can give the file back to its owner; others own it anyway.
        [[maybe_unused]] const int ignored =
            ::fchown(sink.file.get(), existing->st_uid, existing->st_gid);
    }
}

void ReplacementFile::Write(std::string_view bytes) {
    try {
        WriteAll(sink_->file.get(), bytes);
        sink_->written += bytes.size();
    } catch (const SystemFailure& failure) {
        throw FileWriteError(path_, std::strerror(failure.error));
    }
}

void ReplacementFile::Commit() {
    Sink& sink = *sink_;
    try {
        if (sink.regular) {
            if (sink.temporary.empty() &&
                ::ftruncate(sink.file.get(), static_cast<off_t>(sink.written)) != 0) {
                Fail(errno);
            }
            if (::fsync(sink.file.get()) != 0) Fail(errno);
        }
        sink.file.Close();
        if (!sink.temporary.empty()) {
            if (::rename(sink.temporary.c_str(), sink.target.c_str()) != 0) Fail(errno);
            sink.temporary.clear();
        }
    } catch (const SystemFailure& failure) {
        throw FileWriteError(path_, std::strerror(failure.error));
    }
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
    ReplacementFile file(path);
    file.Write(bytes);
    file.Commit();
}

}  // namespace tabellon
