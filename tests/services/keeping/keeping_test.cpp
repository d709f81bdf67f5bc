// What the program keeps on its own: the windows' texts for after a crash, the closed windows,
// the command history; and that a full disk or a read-only folder never spoils what was kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "file_size_limit.h"
#include "read_only_folder.h"
#include "services/keeping/closed_windows.h"
#include "services/keeping/command_history.h"
#include "services/keeping/kept_window.h"
#include "services/keeping/recovery_store.h"
#include "temp_folder.h"

namespace tabellon {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Stands in for the user-facing reporter: it only collects each message, so a test can count how
// many faults got through the OnceReporter wrapped around it.
struct RecordingKeeping : KeepingReporter {
    void KeepingFailed(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// Every byte a text can hold, in the places a length-prefixed format gets wrong.
const std::vector<KeptWindow> kHostileWindows = {
    {"/data/a b.db3", "SELECT 1;\r\nSELECT 2;\rSELECT 3\n"},
    {"", ""},
    {"/tmp/\"q\" [x].db3", std::string("12 34\n", 6) + std::string(1, '\0') + "ü\n\n"},
    {"/data/ö.db3", "17 3\nabc\n"},
};

// Comparing whole vectors checks order and count as well as bytes, so the empty entry, the NUL
// byte, the lone CR and texts that look like a count header must all survive the round trip.
TEST(KeptWindowsTest, EveryTextComesBackAsWritten) {
    EXPECT_EQ(DecodeKeptWindows(EncodeKeptWindows(kHostileWindows)), kHostileWindows);
}

TEST(KeptWindowsTest, ACutFileKeepsTheWholeEntriesBeforeTheCut) {
    const std::string whole = EncodeKeptWindows(kHostileWindows);
    const std::string firstTwo = EncodeKeptWindows({kHostileWindows[0], kHostileWindows[1]});
    // The loop starts where the encoding of the first two entries ends, so at cut =
    // firstTwo.size() exactly those two must decode; every longer cut short of the whole may add
    // the third entry but never a partly read one, and never all four.
    for (std::size_t cut = firstTwo.size(); cut < whole.size(); ++cut) {
        const auto decoded = DecodeKeptWindows(std::string_view(whole).substr(0, cut));
        ASSERT_GE(decoded.size(), 2u) << cut;
        ASSERT_LT(decoded.size(), kHostileWindows.size()) << cut;
        EXPECT_EQ(decoded[1], kHostileWindows[1]);
    }
    // Input with no valid header, or a length too large for any 64-bit integer, is expected to
    // give no entries at all.
    EXPECT_TRUE(DecodeKeptWindows("garbage").empty());
    EXPECT_TRUE(DecodeKeptWindows("99999999999999999999999 1\nx").empty());
}

// Each RecoveryStore built on Folder() acts as a separate run of the program. keeping is declared
// before problems, so it is built before the reporter that points at it and destroyed after it.
class RecoveryStoreTest : public ::testing::Test {
  protected:
    std::string Folder() const { return folder.File("recovery"); }

    TempFolder folder;
    RecordingKeeping keeping;
    OnceReporter problems{&keeping};
};

TEST_F(RecoveryStoreTest, ARunThatEndedWithoutCleaningUpLeavesItsWindowsForTheirDatabase) {
    {
        // Window 2 is written before window 1, and window 1 twice, so Left below shows both that
        // the last text of a window wins and that windows come back ordered by number, not by
        // write order.
        RecoveryStore crashed(Folder(), problems);
        crashed.Write(2, {"/db/a.db3", "second window"});
        crashed.Write(1, {"/db/a.db3", "first, older text"});
        crashed.Write(1, {"/db/a.db3", "first window"});
        crashed.Write(3, {"/db/other.db3", "another database"});
        crashed.Write(4, {"/db/a.db3", "closed before the crash"});
        // A window removed before the crash is not offered again.
        crashed.Remove(4);
        // Gone without EndCleanly: its lock goes with it, as with a killed process.
    }
    {
        // A second dead run whose only window was removed must add nothing to what the first one
        // left.
        RecoveryStore emptied(Folder(), problems);
        emptied.Write(1, {"/db/a.db3", "closed before the crash"});
        emptied.Remove(1);
    }
    RecoveryStore next(Folder(), problems);
    EXPECT_EQ(next.Left("/db/a.db3"),
              (std::vector<KeptWindow>{{"/db/a.db3", "first window"},
                                       {"/db/a.db3", "second window"}}));
    // Only windows of the asked database are offered.
    EXPECT_TRUE(next.Left("/db/b.db3").empty());

    next.DropLeft("/db/a.db3");
    EXPECT_TRUE(next.Left("/db/a.db3").empty());
    // Dropping one database's windows leaves the same dead session's windows for other databases.
    EXPECT_EQ(next.Left("/db/other.db3").size(), 1u);
    next.DropLeft("/db/other.db3");
    // Both windows of the dead session are dealt with: nothing of it stays behind.
    EXPECT_TRUE(fs::is_empty(Folder()));
    EXPECT_TRUE(keeping.messages.empty());
}

// living keeps its lock for the whole test, so its window must not count as left by a crashed run.
TEST_F(RecoveryStoreTest, ARunStillAliveOrEndedCleanlyOffersNothing) {
    RecoveryStore living(Folder(), problems);
    living.Write(1, {"/db/a.db3", "still being edited"});
    {
        RecoveryStore clean(Folder(), problems);
        clean.Write(1, {"/db/a.db3", "saved by a clean exit"});
        EXPECT_FALSE(clean.SessionFolder().empty());
        // After EndCleanly the run's window is not offered, even though its text was written.
        clean.EndCleanly();
    }
    RecoveryStore next(Folder(), problems);
    EXPECT_TRUE(next.Left("/db/a.db3").empty());
    // Dropping a.db3 must not touch the file of a run that is still alive, though it holds a
    // window of the same database.
    next.DropLeft("/db/a.db3");
    // The living run's file is untouched by another run's look.
    EXPECT_EQ(testing::ReadBytes(fs::path(living.SessionFolder()) / "window-1"),
              EncodeKeptWindows({{"/db/a.db3", "still being edited"}}));
    living.EndCleanly();
    // Ending the last run cleanly leaves the recovery folder empty.
    EXPECT_TRUE(fs::is_empty(Folder()));
}

TEST(ClosedWindowsTest, TheNewestClosedWindowsComeBackNewestFirstAcrossRuns) {
    TempFolder folder;
    RecordingKeeping keeping;
    OnceReporter problems(&keeping);
    const std::string path = folder.File("closed-windows");
    {
        ClosedWindows closed(path, problems);
        EXPECT_FALSE(closed.Pop());
        // Five more than the cap are pushed, so pushes 0 to 4 must have been dropped by the time
        // the file is read again.
        for (std::size_t i = 0; i < ClosedWindows::kKept + 5; ++i) {
            closed.Push({"/db/a.db3", "window " + std::to_string(i)});
        }
    }
    ClosedWindows later(path, problems);
    EXPECT_EQ(later.Count(), ClosedWindows::kKept);
    // i runs from kKept + 4 down to 5, the kKept newest pushes, newest first; the post-decrement
    // in the condition is what lets the loop stop at 5 without an unsigned underflow.
    for (std::size_t i = ClosedWindows::kKept + 5; i-- > 5;) {
        const auto window = later.Pop();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->Text, "window " + std::to_string(i));
    }
    EXPECT_FALSE(later.Pop());
    EXPECT_TRUE(keeping.messages.empty());
}

class CommandHistoryTest : public ::testing::Test {
  protected:
    static RanCommand Run(std::string command, std::string database = "/db/a b.db3") {
        RanCommand run;
        run.Database = std::move(database);
        run.Command = std::move(command);
        // clock is static and shared by every test, so each Run gets a strictly later Time than
        // any before it; tests rely only on that increase, not on its value.
        run.Time = ++clock;
        run.DurationMs = 7;
        return run;
    }
    static std::vector<std::string> Commands(const std::vector<HistoryEntry>& entries) {
        std::vector<std::string> commands;
        for (const HistoryEntry& entry : entries) commands.push_back(entry.Run.Command);
        return commands;
    }

    static inline std::int64_t clock = 1'700'000'000;
    TempFolder folder;
    RecordingKeeping keeping;
    OnceReporter problems{&keeping};
    std::string path = folder.File("history.db3");
};

TEST_F(CommandHistoryTest, EachRunIsKeptWithItsOutcomeNewestFirst) {
    CommandHistory history(path, "libsqlite3.so.0", problems);
    // Quotes, a comment, CRLF and a non-ASCII name must all come back exactly as recorded.
    RanCommand read = Run("SELECT * FROM \"t ü\" WHERE x = ':p' -- ' \r\n");
    read.Rows = 3;
    read.ChangedRows = 0;
    history.Record(read);
    RanCommand failed = Run("DELETE FROM missing", "/db/other.db3");
    failed.Error = "no such table: missing";
    failed.DurationMs = 1234;
    history.Record(failed);

    const auto entries = history.Find("", 10);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Run.Command, "DELETE FROM missing");
    EXPECT_EQ(entries[0].Run.Database, "/db/other.db3");
    EXPECT_EQ(entries[0].Run.Error, "no such table: missing");
    EXPECT_EQ(entries[0].Run.DurationMs, 1234);
    // A failed run records no row count, and Rows stays unset rather than zero.
    EXPECT_FALSE(entries[0].Run.Rows);
    EXPECT_EQ(entries[1].Run.Command, read.Command);
    EXPECT_EQ(entries[1].Run.Time, read.Time);
    EXPECT_EQ(entries[1].Run.Rows, 3);
    EXPECT_EQ(entries[1].Run.ChangedRows, 0);
    EXPECT_EQ(entries[1].Run.Error, "");
    EXPECT_EQ(entries[1].Runs, 1);
    EXPECT_TRUE(keeping.messages.empty());
}

// Upper-case NAME finds both name and Name; % and _ are matched as themselves rather than as
// wildcards, so % finds only the text that holds it; it's misses because the stored text doubles
// the quote.
TEST_F(CommandHistoryTest, TheFilterFindsTextInEitherCaseAndTakesItsCharactersLiterally) {
    CommandHistory history(path, "libsqlite3.so.0", problems);
    for (const char* command : {"select name from t", "UPDATE t SET x = '50%'",
                                "SELECT 'it''s' FROM [Name]", "delete from t_x"}) {
        history.Record(Run(command));
    }
    const struct {
        const char* filter;
        std::vector<std::string> found;
    } cases[] = {
        {"NAME", {"SELECT 'it''s' FROM [Name]", "select name from t"}},
        {"%", {"UPDATE t SET x = '50%'"}},
        {"_x", {"delete from t_x"}},
        {"it's", {}},
        {"it''s", {"SELECT 'it''s' FROM [Name]"}},
        {"nothing like this", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(Commands(history.Find(c.filter, 100)), c.found);
    }
    // The second argument caps how many entries come back.
    EXPECT_EQ(history.Find("", 2).size(), 2u);
}

TEST_F(CommandHistoryTest, ConsecutiveIdenticalRunsCountAsOneEntryUpToAHundred) {
    CommandHistory history(path, "libsqlite3.so.0", problems);
    for (int i = 0; i < 3; ++i) history.Record(Run("SELECT 1"));
    // The same command on another database breaks the run of identical commands, so the SELECT 1
    // after it starts a fresh entry.
    history.Record(Run("SELECT 1", "/db/other.db3"));
    history.Record(Run("SELECT 1"));
    RanCommand last;
    // The 101 runs differ in Error yet fold together, so the error is not part of what makes runs
    // identical; the expected count of 100 also needs kMaxRuns to be a hundred. The first 100 fill
    // one entry and the last starts a new one.
    for (int i = 0; i < CommandHistory::kMaxRuns + 1; ++i) {
        last = Run("SELECT 2");
        last.Error = "error " + std::to_string(i);
        history.Record(last);
    }
    const auto entries = history.Find("", 100);
    std::vector<std::pair<std::string, int>> seen;
    for (const auto& entry : entries) seen.emplace_back(entry.Run.Command, entry.Runs);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"SELECT 2", 1},
                                                              {"SELECT 2", 100},
                                                              {"SELECT 1", 1},
                                                              {"SELECT 1", 1},
                                                              {"SELECT 1", 3}}));
    // The counted entry tells the latest of its runs.
    EXPECT_EQ(entries[0].Run.Error, last.Error);
    // The full entry shows its hundredth run, i = 99, not its first.
    EXPECT_EQ(entries[1].Run.Error, "error 99");
}

TEST_F(CommandHistoryTest, OnlyTheNewestEntriesStay) {
    // The last argument caps the kept entries at five, so of the twelve recorded only SELECT 7 to
    // SELECT 11 remain.
    CommandHistory history(path, "libsqlite3.so.0", problems, 5);
    for (int i = 0; i < 12; ++i) history.Record(Run("SELECT " + std::to_string(i)));
    EXPECT_EQ(Commands(history.Find("", 100)),
              (std::vector<std::string>{"SELECT 11", "SELECT 10", "SELECT 9", "SELECT 8",
                                        "SELECT 7"}));
    // The file of a later run holds the same.
    CommandHistory later(path, "libsqlite3.so.0", problems, 5);
    EXPECT_EQ(later.Find("", 100).size(), 5u);
}

// Two records and a find all meet the missing driver, yet only one message is expected; it names
// the history file, and no file is created.
TEST_F(CommandHistoryTest, AMissingDriverIsReportedOnceAndNothingElseHappens) {
    CommandHistory history(path, "/nonexistent/libsqlite3.so.0", problems);
    history.Record(Run("SELECT 1"));
    history.Record(Run("SELECT 2"));
    EXPECT_TRUE(history.Find("", 10).empty());
    ASSERT_EQ(keeping.messages.size(), 1u);
    EXPECT_NE(keeping.messages[0].find(path), std::string::npos);
    EXPECT_FALSE(fs::exists(path));
}

// The three writers, each with a first text written while all is well and a second one that
// meets the fault.
struct Writers {
    // All three writers share one OnceReporter, so "told once" covers faults from every writer
    // together.
    explicit Writers(const TempFolder& folder, OnceReporter& problems)
        : recovery(folder.File("state/recovery"), problems),
          closed(folder.File("state/closed-windows"), problems),
          history(folder.File("state/history.db3"), "libsqlite3.so.0", problems) {}

    void Write(const std::string& text) {
        recovery.Write(1, {"/db/a.db3", text});
        closed.Push({"/db/a.db3", text});
        RanCommand run;
        run.Command = text;
        history.Record(run);
    }

    RecoveryStore recovery;
    ClosedWindows closed;
    CommandHistory history;
};

// The paths and contents are sorted so that two snapshots compare equal whatever order the
// directory walk returns.
std::vector<std::pair<fs::path, std::string>> FilesBelow(const fs::path& root) {
    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files.emplace_back(entry.path(), testing::ReadBytes(entry));
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(KeepingFaultsTest, AFullDiskKeepsThePreviousFilesAndIsToldOnce) {
    TempFolder folder;
    RecordingKeeping keeping;
    OnceReporter problems(&keeping);
    Writers writers(folder, problems);
    writers.Write("SELECT 'kept'");
    const auto before = FilesBelow(folder.File("state"));
    ASSERT_EQ(before.size(), 4u);  // window-1, lock, closed-windows, history.db3
    {
        const testing::FileSizeLimit full(16);
        // Each write fails in all three writers, six failures in all, and the test expects every
        // file to stay byte for byte as before.
        writers.Write(std::string(5000, 'x'));
        writers.Write(std::string(6000, 'y'));
    }
    EXPECT_EQ(FilesBelow(folder.File("state")), before);
    ASSERT_EQ(keeping.messages.size(), 1u);
    EXPECT_NE(keeping.messages[0].find("Unable to write to "), std::string::npos);

    // Once there is room again, all is written, and a new fault is told again.
    writers.Write("SELECT 'after'");
    EXPECT_EQ(writers.history.Find("after", 10).size(), 1u);
    EXPECT_EQ(writers.closed.Pop()->Text, "SELECT 'after'");
    {
        const testing::FileSizeLimit full(16);
        writers.Write(std::string(5000, 'z'));
    }
    EXPECT_EQ(keeping.messages.size(), 2u);
}

TEST(KeepingFaultsTest, AReadOnlyStateFolderKeepsThePreviousFilesAndIsToldOnce) {
    TempFolder folder;
    RecordingKeeping keeping;
    OnceReporter problems(&keeping);
    Writers writers(folder, problems);
    writers.Write("SELECT 'kept'");
    // A second run's store: its session folder cannot even be made.
    RecoveryStore second(folder.File("state/recovery"), problems);
    const auto before = FilesBelow(folder.File("state"));
    // The empty list names no file to stay writable, so every file below state is read-only.
    const testing::ReadOnlyFolder readOnly(folder.File("state"), {});
    if (!readOnly.Active()) GTEST_SKIP() << "no private mount namespace";

    writers.Write("SELECT 'lost'");
    second.Write(1, {"/db/a.db3", "SELECT 'lost'"});
    writers.Write("SELECT 'lost again'");
    EXPECT_EQ(FilesBelow(folder.File("state")), before);
    // Three writes through four writers all fail, yet only one message is expected.
    EXPECT_EQ(keeping.messages.size(), 1u);
    // What was kept can still be read.
    EXPECT_EQ(writers.history.Find("kept", 10).size(), 1u);
    // Reading still works on the read-only folder: the history search and the closed-window count
    // see what was kept before.
    EXPECT_EQ(writers.closed.Count(), 1u);
}

}  // namespace
}  // namespace tabellon
