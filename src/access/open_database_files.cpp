/*
 * Keeps a process-wide list of open databases under one mutex. Each entry records an owner, a
 * path, and the device and inode found at registration. RemoveOpenDatabase drops every entry of
 * the owner. IsOpenDatabaseFile matches a path's identity against each entry and against
 * companions named after its recorded path.
 */
#include "access/open_database_files.h"

#include <sys/stat.h>

#include <mutex>
#include <vector>

namespace tabellon {

const char* const kOpenDatabaseReason =
    "it is the database the program has open; choose another file";

namespace {

struct OpenDatabase {
    const void* owner;
    std::string path;
    dev_t device;
    ino_t inode;
};

std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<OpenDatabase>& Registry() {
    static std::vector<OpenDatabase> open;
    return open;
}

bool SameFile(const struct stat& a, const std::string& path) {
    struct stat b {};
    return ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void AddOpenDatabase(const void* owner, const std::string& path) {
    struct stat info {};
    // A path that stat cannot read is not recorded, so it is never matched later.
    if (::stat(path.c_str(), &info) != 0) return;
    const std::lock_guard lock(RegistryMutex());
    Registry().push_back({owner, path, info.st_dev, info.st_ino});
}

void RemoveOpenDatabase(const void* owner) {
    const std::lock_guard lock(RegistryMutex());
    std::erase_if(Registry(), [owner](const OpenDatabase& open) { return open.owner == owner; });
}

bool IsOpenDatabaseFile(const std::string& path) {
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) return false;
    const std::lock_guard lock(RegistryMutex());
    for (const OpenDatabase& open : Registry()) {
        if (target.st_dev == open.device && target.st_ino == open.inode) return true;
        // Companions are checked with stat on every call, so one created after registration is
        // still found.
        for (const char* companion : {"-journal", "-wal", "-shm"}) {
            if (SameFile(target, open.path + companion)) return true;
        }
    }
    return false;
}

}  // namespace tabellon
