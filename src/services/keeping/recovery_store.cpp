/*
 * Keeps each window's text in a per-run session folder guarded by a flock'd lock file, and finds
 * what runs that are gone left behind. Write opens the session lazily and replaces one window's
 * file; Remove and EndCleanly act only once a session exists. LeftFiles scans other sessions whose
 * lock can be taken, ordered by folder write time and then window number. Left and DropLeft both
 * go through LeftFiles, so DropLeft removes the files Left chose.
 */
#include "services/keeping/recovery_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <random>

#include "access/file_util.h"
#include "services/files/file_replace.h"

namespace tabellon {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLockName = "lock";
constexpr std::string_view kWindowPrefix = "window-";

std::string WindowFile(const std::string& session, int window) {
    return (fs::path(session) / (std::string(kWindowPrefix) + std::to_string(window))).string();
}

// The window's number from its file name; -1 for any other file (a writer's leftover, say).
int WindowNumber(const std::string& name) {
    // "window-12" gives 12; "window-12.tmp" gives -1 because characters follow the digits.
    if (!name.starts_with(kWindowPrefix)) return -1;
    const std::string_view digits = std::string_view(name).substr(kWindowPrefix.size());
    int number = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) return -1;
    return number;
}

// True when no living run holds the session's lock. A session without a lock file is one whose
// run died while making it.
bool SessionIsLeft(const fs::path& session) {
    const std::string lock = (session / kLockName).string();
    // Any open error other than a missing file counts as held, so that session is left alone.
    // Closing the descriptor drops the probe's lock at once.
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

std::string SessionName() {
    std::random_device random;
    // The random part keeps two runs apart even when a process id comes round again.
    return std::to_string(::getpid()) + "-" + std::to_string(random());
}

}  // namespace

RecoveryStore::RecoveryStore(std::string folder, OnceReporter& problems)
    : folder_(std::move(folder)), problems_(problems) {}

RecoveryStore::~RecoveryStore() {
    if (lock_ >= 0) ::close(lock_);
}

bool RecoveryStore::OpenSession() {
    if (lock_ >= 0) return true;
    std::error_code ec;
    const fs::path session = fs::path(folder_) / SessionName();
    fs::create_directories(session, ec);
    if (ec) {
        problems_.Failed("Unable to write to " + session.string() + ": " + ec.message());
        return false;
    }
    const std::string lock = (session / kLockName).string();
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        problems_.Failed("Unable to write to " + lock + ": " + std::strerror(errno));
        if (fd >= 0) ::close(fd);
        // Nothing is kept on failure, so the next Write tries again under a new name.
        fs::remove_all(session, ec);
        return false;
    }
    // The descriptor stays open for the store's life; the lock lasts until it is closed, here or
    // when the process ends.
    lock_ = fd;
    session_ = session.string();
    return true;
}

void RecoveryStore::Write(int window, const KeptWindow& kept) {
    if (!OpenSession()) return;
    try {
        ReplaceFileContents(WindowFile(session_, window), EncodeKeptWindows({kept}));
        // Ends a run of failures.
        problems_.Succeeded();
    } catch (const FileWriteError& error) {
        problems_.Failed(error.what());
    }
}

void RecoveryStore::Remove(int window) {
    if (lock_ < 0) return;
    std::error_code ec;
    fs::remove(WindowFile(session_, window), ec);
}

void RecoveryStore::EndCleanly() {
    if (lock_ < 0) return;
    std::error_code ec;
    // The folder goes before the lock is released. If the lock were released first, another run
    // could take it and treat this session as one left behind.
    fs::remove_all(session_, ec);
    ::close(lock_);
    lock_ = -1;
    session_.clear();
}

std::vector<RecoveryStore::LeftFile> RecoveryStore::LeftFiles(const std::string& database) const {
    std::vector<std::pair<fs::file_time_type, fs::path>> sessions;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        // The run's own session is skipped, since its lock is held here.
        if (!entry.is_directory(ec) || entry.path() == fs::path(session_)) continue;
        if (SessionIsLeft(entry.path())) {
            // Pairs sort by the folder's write time, then by path.
            sessions.emplace_back(fs::last_write_time(entry.path(), ec), entry.path());
        }
    }
    std::sort(sessions.begin(), sessions.end());
    std::vector<LeftFile> left;
    for (const auto& session : sessions) {
        std::vector<std::pair<int, fs::path>> windows;
        for (const auto& entry : fs::directory_iterator(session.second, ec)) {
            const int number = WindowNumber(entry.path().filename().string());
            if (number >= 0) windows.emplace_back(number, entry.path());
        }
        std::sort(windows.begin(), windows.end());
        for (const auto& window : windows) {
            const auto kept = DecodeKeptWindows(ReadFileBytes(window.second.string()));
            // Only a file that decodes to exactly one entry for this database counts; a cut or
            // damaged file decodes to fewer and is passed over.
            if (kept.size() == 1 && kept.front().Database == database) {
                left.push_back({window.second.string(), kept.front()});
            }
        }
    }
    return left;
}

std::vector<KeptWindow> RecoveryStore::Left(const std::string& database) const {
    std::vector<KeptWindow> windows;
    for (LeftFile& file : LeftFiles(database)) windows.push_back(std::move(file.kept));
    return windows;
}

void RecoveryStore::DropLeft(const std::string& database) {
    std::error_code ec;
    for (const LeftFile& file : LeftFiles(database)) fs::remove(file.path, ec);
    // A dead run's session with no window left (also one whose windows were all empty) is gone
    // for good.
    for (const auto& session : fs::directory_iterator(folder_, ec)) {
        if (!session.is_directory(ec) || session.path() == fs::path(session_)) continue;
        if (!SessionIsLeft(session.path())) continue;
        bool windowsLeft = false;
        for (const auto& entry : fs::directory_iterator(session.path(), ec)) {
            if (WindowNumber(entry.path().filename().string()) >= 0) windowsLeft = true;
        }
        if (!windowsLeft) fs::remove_all(session.path(), ec);
    }
}

}  // namespace tabellon
