#pragma once

#include <string>
#include <vector>

#include "services/keeping/keeping_problems.h"
#include "services/keeping/kept_window.h"

namespace tabellon {

// The open SQL windows' texts on disk, so that a run that is killed or crashes loses nothing.
//
// Each run of the program has a session folder of its own below the recovery folder, holding a
// file per window and a lock file that the run holds (flock) for as long as it lives. The lock
// goes with the process however it ends, so a session whose lock can be taken belongs to a run
// that is gone: its windows are offered at the next connection to their database. A clean exit
// removes the session.
class RecoveryStore {
  public:
    RecoveryStore(std::string folder, OnceReporter& problems);
    // Releases the lock and leaves the files, as a crash would; EndCleanly removes them.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    // Writes the window's text through a new file renamed over the old one. A failure keeps the
    // previous file and is reported once.
    void Write(int window, const KeptWindow& kept);
    // The window closed: its text is not needed after a crash anymore.
    void Remove(int window);
    // The run ends normally: nothing of it is offered again.
    void EndCleanly();

    // The windows that runs which are gone left for the database, oldest session first and in
    // the order the windows were opened.
    std::vector<KeptWindow> Left(const std::string& database) const;
    // Removes what Left answered for the database, whether it was restored or declined, and the
    // sessions of dead runs that hold no window anymore.
    void DropLeft(const std::string& database);

    const std::string& SessionFolder() const { return session_; }

  private:
    struct LeftFile {
        std::string path;
        KeptWindow kept;
    };
    bool OpenSession();
    std::vector<LeftFile> LeftFiles(const std::string& database) const;

    std::string folder_;
    OnceReporter& problems_;
    std::string session_;
    int lock_ = -1;
};

}  // namespace tabellon
