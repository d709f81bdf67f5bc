#include "services/data/command_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "data_module_fixture.h"
#include "long_queries.h"

namespace tabellon::testing {
namespace {

using namespace std::chrono_literals;
using State = CommandRunner::State;

// Remembers the thread each message and post arrived on.
struct ThreadRecorder : ErrorReporter, MainNotifier {
    void ShowDbError(const std::string& message) override {
        messages.push_back(message);
        threads.push_back(std::this_thread::get_id());
    }
    void SchemaChanged(SchemaChange change) override {
        changes.push_back(change);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> messages;
    std::vector<SchemaChange> changes;
    std::vector<std::thread::id> threads;
};

class CommandRunnerTest : public DataModuleFixture {
  protected:
    CommandRunnerTest() {
        data.SetReporter(recorder);
        data.SetNotifier(&recorder);
        // Rows without end must not fill the machine if a cancel is slow.
        data.MemoryBudget = std::size_t{256} << 20;
    }

    // Waits for the cancel and answers how long it took.
    std::chrono::milliseconds CancelAndTime() {
        const auto start = std::chrono::steady_clock::now();
        runner.Cancel();
        EXPECT_EQ(runner.GetState(), State::Cancelling);
        EXPECT_TRUE(runner.WaitFor(5s));
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
    }

    void WaitForRows(std::int64_t rows) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (runner.RowsFetched() < rows && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
    }

    ThreadRecorder recorder;
    CommandRunner runner{data};
};

TEST_F(CommandRunnerTest, LongCommandsCountRowsAndCancelWithinHalfASecond) {
    for (const char* command : {kEndlessRows, kLongCount}) {
        EXPECT_EQ(runner.GetState(), State::Idle);
        ASSERT_TRUE(runner.Start(command, {"earlier results"}));
        EXPECT_EQ(runner.GetState(), State::Running);
        if (command == kEndlessRows) {
            WaitForRows(1000);
            const std::int64_t seen = runner.RowsFetched();
            EXPECT_GE(seen, 1000);
            WaitForRows(seen + 1000);  // still counting while it runs
        } else {
            std::this_thread::sleep_for(200ms);
            EXPECT_EQ(runner.RowsFetched(), 0);
        }
        EXPECT_FALSE(runner.WaitFor(50ms));
        EXPECT_LT(CancelAndTime(), 500ms) << command;
        EXPECT_EQ(runner.GetState(), State::Done);
        const CommandRunner::Outcome outcome = runner.Finish();
        EXPECT_EQ(runner.GetState(), State::Idle);
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_EQ(outcome.result, 1);
        EXPECT_EQ(outcome.lines, std::vector<std::string>{"ERROR: interrupted"}) << command;
    }
    // The module and its connection work as before.
    ASSERT_TRUE(runner.Start("SELECT 1 + 1 AS two", {}));
    ASSERT_TRUE(runner.WaitFor(5s));
    const CommandRunner::Outcome outcome = runner.Finish();
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.result, 0);
    ASSERT_EQ(outcome.lines.size(), 7u);
    EXPECT_TRUE(outcome.lines[3].starts_with("2 "));
    EXPECT_EQ(outcome.lines.back(), "OK");
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(CommandRunnerTest, ACancelBeforeTheStatementBeginsIsNotLost) {
    // The interrupt may reach the engine while the runner is still connecting; it is repeated
    // until the command answers.
    for (int attempt = 0; attempt < 5; ++attempt) {
        data.Disconnect();
        ASSERT_TRUE(runner.Start(kLongCount, {}));
        EXPECT_LT(CancelAndTime(), 500ms);
        const CommandRunner::Outcome outcome = runner.Finish();
        EXPECT_TRUE(outcome.cancelled);
        ASSERT_FALSE(outcome.lines.empty());
        // Stopped while connecting, the connect's failure is shown; either way it ended.
        EXPECT_TRUE(outcome.lines.back() == "ERROR: interrupted" || !recorder.messages.empty());
    }
}

// A cancel that reaches the engine before the statement begins is lost there; the window's
// timer calls Poll, which repeats it until the command answers. Waited for here without WaitFor,
// which repeats the interrupt on its own.
TEST_F(CommandRunnerTest, PollRepeatsACancelTheEngineHasNotAnsweredYet) {
    int stopped = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        data.Disconnect();
        ASSERT_TRUE(runner.Start(kLongCount, {}));
        runner.Cancel();
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (runner.GetState() != State::Done && std::chrono::steady_clock::now() < deadline) {
            runner.Poll();
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_EQ(runner.GetState(), State::Done) << "attempt " << attempt;
        EXPECT_TRUE(runner.Finish().cancelled);
        ++stopped;
    }
    EXPECT_EQ(stopped, 5);
}

// The caller's close of the shared query is no close while a command's thread reads through
// it: closed again and again while the rows are fetched and written out, the result still comes
// whole.
TEST_F(CommandRunnerTest, ClosingTheQueryWhileACommandRunsLeavesItsQueryAlone) {
    constexpr int kRows = 200000;
    ASSERT_TRUE(
        runner.Start("SELECT x FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                     "SELECT x + 1 FROM c LIMIT " +
                         std::to_string(kRows) + ") SELECT x FROM c)",
                     {}));
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (runner.GetState() == State::Running && std::chrono::steady_clock::now() < deadline) {
        data.CloseQuery();
        std::this_thread::sleep_for(200us);
    }
    ASSERT_TRUE(runner.WaitFor(5s));
    const CommandRunner::Outcome outcome = runner.Finish();
    EXPECT_FALSE(outcome.cancelled);
    // The rows with the lines around them; the last row above two blank lines and OK.
    ASSERT_EQ(outcome.lines.size(), static_cast<std::size_t>(kRows) + 6);
    EXPECT_TRUE(outcome.lines[outcome.lines.size() - 4].starts_with(std::to_string(kRows) + " "));
    EXPECT_EQ(outcome.lines.back(), "OK");
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(CommandRunnerTest, EveryOtherCallerIsRefusedWhileACommandRuns) {
    ASSERT_TRUE(runner.Start(kLongCount, {}));
    EXPECT_TRUE(data.Busy());
    EXPECT_FALSE(runner.Start("SELECT 1", {}));
    CommandRunner second(data);
    EXPECT_FALSE(second.Start("SELECT 1", {}));

    EXPECT_EQ(data.OpenQuery("select * from sqlite_master"), std::nullopt);
    EXPECT_TRUE(data.AtEnd());
    EXPECT_EQ(data.FieldText("name"), "");
    EXPECT_FALSE(data.Connect());
    EXPECT_FALSE(data.Disconnect());
    EXPECT_FALSE(data.MayDisconnect());
    EXPECT_FALSE(data.TransactionOpen());
    std::vector<std::string> lines{"kept"};
    EXPECT_EQ(data.RunCommand("SELECT 1", lines), 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", std::string("ERROR: ") + kBusyMessage}));
    // Readers are told why they found nothing, at once and on their own thread.
    // (OpenQuery, FieldText, Connect; Disconnect keeps quiet as it does for a transaction.)
    EXPECT_EQ(recorder.messages, std::vector<std::string>(3, kBusyMessage));

    CancelAndTime();
    runner.Finish();
    EXPECT_FALSE(data.Busy());
    EXPECT_GT(data.OpenQuery("SELECT 1 AS one"), 0);
    EXPECT_EQ(data.FieldText("one"), "1");
}

TEST_F(CommandRunnerTest, ErrorsAndNotificationsOfARunArriveAtFinishOnTheCallersThread) {
    ASSERT_TRUE(runner.Start("CREATE TABLE made(a)", {"before"}));
    ASSERT_TRUE(runner.WaitFor(5s));
    EXPECT_TRUE(recorder.changes.empty());
    CommandRunner::Outcome outcome = runner.Finish();
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{"before", "", "OK"}));
    EXPECT_EQ(recorder.changes, std::vector<SchemaChange>{SchemaChange::Create});

    data.Disconnect();
    data.DriverLibrary = folder.File("no-driver.so");
    ASSERT_TRUE(runner.Start("SELECT 1", {"untouched"}));
    ASSERT_TRUE(runner.WaitFor(5s));
    EXPECT_TRUE(recorder.messages.empty());
    outcome = runner.Finish();
    EXPECT_EQ(outcome.lines, std::vector<std::string>{"untouched"});
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.messages[0].starts_with("Could not load SQLite library\r\n"));
    EXPECT_TRUE(recorder.messages[0].ends_with("\r\n" + data.DatabaseFile));
    EXPECT_EQ(recorder.threads, std::vector<std::thread::id>(2, std::this_thread::get_id()));
}

TEST_F(CommandRunnerTest, AResultPastTheBudgetEndsCutInsteadOfFillingTheMemory) {
    data.MemoryBudget = std::size_t{1} << 20;
    ASSERT_TRUE(runner.Start(kEndlessRows, {}));
    ASSERT_TRUE(runner.WaitFor(10s));
    const CommandRunner::Outcome outcome = runner.Finish();
    EXPECT_FALSE(outcome.cancelled);
    ASSERT_GT(outcome.lines.size(), 4u);
    EXPECT_TRUE(outcome.lines.back().starts_with("CUT: the result was cut after "))
        << outcome.lines.back();
    EXPECT_GT(runner.RowsFetched(), 1000);
}

// A script of many short statements is stopped between them as well as inside one; what ran
// before the cancel stays done.
TEST_F(CommandRunnerTest, ACancelStopsAScriptOfManyStatements) {
    std::vector<std::string> unused;
    ASSERT_EQ(data.RunCommand("CREATE TABLE n(i INTEGER)", unused), 0);
    std::string script;
    for (int i = 0; i < 200000; ++i) script += "INSERT INTO n VALUES(" + std::to_string(i) + ");\n";
    ASSERT_TRUE(runner.Start(script + "DROP TABLE n;", {}));
    std::this_thread::sleep_for(100ms);
    EXPECT_LT(CancelAndTime(), 500ms);
    const CommandRunner::Outcome outcome = runner.Finish();
    EXPECT_TRUE(outcome.cancelled);
    ASSERT_FALSE(outcome.lines.empty());
    EXPECT_TRUE(outcome.lines.back().starts_with("ERROR: interrupted (statement "))
        << outcome.lines.back();
    EXPECT_TRUE(outcome.summary.failed);
    ASSERT_GT(data.OpenQuery("SELECT count(*) AS c FROM n"), 0);
    const std::string count = data.FieldText("c");
    EXPECT_EQ(count, std::to_string(outcome.summary.statements.size()));
    EXPECT_LT(std::stoi(count), 200000);
}

TEST_F(CommandRunnerTest, ARunnerGoingAwayStopsItsCommandAndFreesTheModule) {
    {
        CommandRunner leaving(data);
        ASSERT_TRUE(leaving.Start(kLongCount, {}));
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_FALSE(data.Busy());
    std::vector<std::string> lines;
    EXPECT_EQ(data.RunCommand("SELECT 2 AS two", lines), 0);
}

}  // namespace
}  // namespace tabellon::testing

namespace tabellon::testing {
namespace {

// A job whose cancel must still run statements (an import undoing itself) is told through the
// flag alone: the engine is not interrupted, however often the caller polls.
TEST_F(CommandRunnerTest, JobSeesItsCancelAsAFlagAndMayStillRunStatements) {
    ASSERT_TRUE(data.Connect());
    ASSERT_TRUE(runner.StartJob(
        [](DataModule& module, TextLines& lines, const WorkControl& control) {
            std::int64_t rounds = 0;
            try {
                for (;;) {
                    control.Report(++rounds);
                    control.CheckCancel();
                    std::this_thread::sleep_for(1ms);
                }
            } catch (const WorkCancelled&) {
                module.Connection().ExecStatements(
                    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                    "WHERE i < 300000) SELECT count(*) FROM c");
                lines.push_back("undone");
            }
            return 0;
        },
        {}, false));
    WaitForRows(10);
    runner.Cancel();
    while (!runner.WaitFor(5ms)) runner.Poll();
    const CommandRunner::Outcome outcome = runner.Finish();
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.lines, TextLines{"undone"});
    EXPECT_TRUE(recorder.messages.empty());
}

}  // namespace
}  // namespace tabellon::testing
