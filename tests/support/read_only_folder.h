#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tabellon::testing {

// Makes a folder read-only while chosen files in it stay writable, as a folder owned by another
// user holding a file the user may write. Permission bits cannot show this to the root user the
// tests run as, so the folder is bound read-only onto itself and each writable file is bound
// from a writable copy beside the folder, in a mount namespace of this process alone: nothing
// outside the test process sees the mounts, and they end with it.
// Active() is false where the process may not make mount namespaces; such tests are skipped.
class ReadOnlyFolder {
  public:
    ReadOnlyFolder(const std::filesystem::path& folder, const std::vector<std::string>& files)
        : folder_(folder), store_(folder.string() + "-writable") {
        std::error_code ignored;
        std::filesystem::create_directories(store_, ignored);
        for (const std::string& name : files) {
            // The contents move to the writable copy; the folder keeps an empty file to bind onto.
            std::filesystem::copy_file(folder / name, store_ / name,
                                       std::filesystem::copy_options::overwrite_existing, ignored);
            std::filesystem::resize_file(folder / name, 0, ignored);
        }
        if (!PrivateMounts()) return;
        const std::string target = folder_.string();
        if (::mount(target.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
        mounts_.push_back(target);
        if (::mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
            0) {
            return;
        }
        for (const std::string& name : files) {
            const std::string file = (folder_ / name).string();
            if (::mount((store_ / name).c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0) {
                return;
            }
            mounts_.push_back(file);
        }
        active_ = true;
    }
    ~ReadOnlyFolder() {
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), 0);
        std::error_code ignored;
        std::filesystem::remove_all(store_, ignored);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Active() const { return active_; }

  private:
    // Once per process: a mount namespace of its own whose mounts do not reach the system's.
    static bool PrivateMounts() {
        static const bool made = ::unshare(CLONE_NEWNS) == 0 &&
                                 ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return made;
    }

    std::filesystem::path folder_;
    std::filesystem::path store_;
    std::vector<std::string> mounts_;
    bool active_ = false;
};

}  // namespace tabellon::testing
