// The main window's state: each row runs events in turn and compares what the state answers.
#include "ui/main/main_window_state.h"

#include <QStringList>
#include <QTest>

using namespace tabellon;

namespace {

// Answer maps one event word to one call on the state and turns its result into a short word, so
// that a whole row can be compared as a single string. An event word that matches nothing returns
// "unknown event" plus the word, which makes the row fail.
QString Answer(MainWindowState& state, const QString& event) {
    using Start = MainWindowState::FillStart;
    // Show gives true only the first time: the row "show activate show activate" answers "fit
    // connect - -".
    if (event == "show") return state.Show() ? "fit" : "-";
    if (event == "activate") return state.Activate() ? "connect" : "-";
    if (event == "fill" || event == "fill-busy") {
        // "fill-busy" passes true to BeginFill for a command that is still running. The row
        // "fill-busy fill-busy ended ended fill" answers "wait wait fill - start", so a second
        // wait is not queued twice.
        switch (state.BeginFill(event == "fill-busy")) {
            case Start::Start:
                return "start";
            case Start::Deferred:
                return "defer";
            case Start::WaitForCommand:
                return "wait";
            case Start::Refused:
                return "refuse";
        }
    }
    if (event == "end") {
        // EndFill reports what was asked for while the rebuild ran. When both are set they are
        // joined with "+", as in "end:rebuild+close", and "end:-" means nothing is pending.
        const MainWindowState::Followups then = state.EndFill();
        QStringList what;
        if (then.rebuild) what << "rebuild";
        if (then.close) what << "close";
        return "end:" + (what.isEmpty() ? QString("-") : what.join('+'));
    }
    if (event == "abort") {
        // AbortFill returns nothing, so the answer is fixed. The row that follows shows that a
        // later fill still ends with the rebuild and close asked for before the abort.
        state.AbortFill();
        return "abort";
    }
    // True means a rebuild was waiting for the command, and it should now run.
    if (event == "ended") return state.CommandEnded() ? "fill" : "-";
    if (event == "schema") return state.SchemaChanged() ? "refresh" : "-";
    // False defers the close until the running rebuild ends, where EndFill reports it.
    if (event == "close?") return state.RequestClose() ? "close" : "later";
    if (event == "close") {
        state.Close();
        return "closed";
    }
    return "unknown event " + event;
}

}  // namespace

class MainWindowStateTest : public QObject {
    Q_OBJECT

  private slots:
    // Events and answers are single-space separated and match one to one.
    void transitions_data() {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("answers");
        QTest::newRow("shown and activated once each") << "show activate show activate"
                                                       << "fit connect - -";
        QTest::newRow("activated without a show event first") << "activate show"
                                                              << "connect -";
        QTest::newRow("a rebuild asked for during one follows it")
            << "fill fill fill end end"
            << "start defer defer end:rebuild end:-";
        QTest::newRow("a schema change during a rebuild follows it, later ones run at once")
            << "fill schema end schema"
            << "start - end:rebuild refresh";
        QTest::newRow("closing during a rebuild follows it")
            << "fill close? end close? close"
            << "start later end:close close closed";
        QTest::newRow("a rebuild waits for the running command's end, once")
            << "fill-busy fill-busy ended ended fill"
            << "wait wait fill - start";
        QTest::newRow("nothing is rebuilt once closed") << "close fill schema fill-busy ended"
                                                        << "closed refuse - refuse -";
        QTest::newRow("a command that ends after the window closed starts no rebuild")
            << "fill-busy close ended"
            << "wait closed -";
        QTest::newRow("a failed rebuild keeps what was asked for meanwhile")
            << "fill fill close? abort fill end"
            << "start defer later abort start end:rebuild+close";
        QTest::newRow("a command ending with no rebuild waiting does nothing") << "ended"
                                                                               << "-";
    }
    void transitions() {
        QFETCH(QString, events);
        QFETCH(QString, answers);
        // A fresh state for each row keeps the rows independent of one another.
        MainWindowState state;
        QStringList got;
        // The split is on single spaces, so a doubled space gives an empty event and an "unknown
        // event" answer.
        for (const QString& event : events.split(' ')) got << Answer(state, event);
        QCOMPARE(got.join(' '), answers);
    }
};

QTEST_MAIN(MainWindowStateTest)
#include "main_window_state_test.moc"
