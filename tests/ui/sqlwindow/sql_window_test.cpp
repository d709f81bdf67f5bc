// The SQL command window driven as a user drives it: keys into the focused editor, clicks on
// its buttons, its menus opened by key or click and chosen by key.
#include "ui/sqlwindow/sql_window.h"

#include <sys/resource.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>
#include <csignal>
#include <functional>

#include "services/catalogue/object_commands.h"
#include "services/settings/settings.h"
#include "services/sql/sql_templates.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/file_commands.h"
#include "ui/sqlwindow/results_view.h"
#include "ui_test_support.h"

using namespace tabellon;

namespace {

using Lines = std::vector<std::string>;

// Records the function keys that reach a widget, that is keys the editor below did not take.
class KeySpy : public QObject {
  public:
    // Installing the spy as an event filter lets it see each event sent to this widget before the
    // widget handles it. Qt removes the filter when the spy is destroyed, so a spy on the stack
    // stops watching when the test function returns.
    explicit KeySpy(QWidget& widget) { widget.installEventFilter(this); }
    QList<int> keys;

  protected:
    // The filter only watches. It returns false for every event, so each key still reaches the
    // widget and the test sees the same behaviour as without the spy.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt::Key_F1 to Qt::Key_F35 form one contiguous range in Qt's key enum. Letters, arrows
        // and other keys are never recorded, so the lists hold function keys only.
        if (key >= Qt::Key_F1 && key <= Qt::Key_F35) keys << key;
        return false;
    }
};

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// expected empty content and unequal to anything else.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates an existing file, so each call leaves exactly the given bytes, as the tests
// that rewrite the same path in a loop rely on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

// Each test gets a fresh database fixture and MDI area from init(). The window's file and question
// dialogs are replaced by lambdas that record what they were asked and return the answers preset
// in the fields below.
class SqlWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<UiFixture> fixture;
    // The windows opened by a test are placed in this area. cleanup() destroys it first, which
    // takes the windows with it.
    std::unique_ptr<QMdiArea> area;
    // Paths the stubbed load and save dialogs return. init() empties them, and an empty answer
    // acts as a cancelled dialog, as cancelledDialogsChangeNothing checks.
    std::string loadAnswer, saveAnswer;
    // The folder each stubbed dialog was opened in, so tests can check the window passed the
    // context's stored folder.
    std::string loadStart, saveStart;
    // Every message the window handed to ShowFileError, in order. Tests expect it empty unless
    // they provoke a failure.
    std::vector<std::string> fileErrors;
    // What the stubbed close question answers. init() does not reset it;
    // aChangedFileWindowAsksBeforeItCloses sets it back to Cancel itself.
    CloseChoice closeAnswer = CloseChoice::Cancel;
    // Paths the window asked about before closing. One entry per question lets tests check it
    // asked exactly once.
    std::vector<std::string> saveQuestions;

    // Yields nullptr when the window is never exposed or its run does not finish while waiting, so
    // every caller starts with QVERIFY(window). With a show-data command the initial run has
    // already produced results when this returns.
    SqlWindow* Open(bool convert, const std::string& text) {
        SqlWindow* window = OpenSqlWindow(*area, fixture->data, fixture->context, convert, text);
        if (!QTest::qWaitForWindowExposed(window) || !WaitForRun(*window)) return nullptr;
        return window;
    }
    // Opens a window that shows the given result text with an empty command. It does not wait for
    // a run, because only the result is shown.
    SqlWindow* OpenResult(const std::string& result) {
        SqlWindow* window = OpenResultWindow(*area, fixture->data, fixture->context, "", result);
        if (!QTest::qWaitForWindowExposed(window)) return nullptr;
        return window;
    }
    // Buttons are found by objectName, so a renamed button gives nullptr and the click that
    // follows crashes rather than failing quietly.
    static QToolButton* Button(SqlWindow& window, const char* name) {
        return window.findChild<QToolButton*>(name);
    }
    static QString CommandText(SqlWindow& window) { return window.Command().text(); }

  private slots:
    // The dialog hooks are global. They are set again before every test so their lambdas capture
    // this test's fields and not an earlier one's.
    void init() {
        fixture = std::make_unique<UiFixture>();
        // Row (22, NULL) exercises NULL in conversion. The quoted table "order items" has a space
        // in its name and a value with an apostrophe, to check quoting both in names and in string
        // literals.
        fixture->data.DatabaseFile =
            fixture->MakeDatabase("w.db3",
                                  "CREATE TABLE t (id INTEGER, name VARCHAR(5));"
                                  "INSERT INTO t VALUES (1, 'abc');"
                                  "INSERT INTO t VALUES (22, NULL);"
                                  "CREATE TABLE \"order items\" (id INTEGER, note TEXT);"
                                  "INSERT INTO \"order items\" VALUES (7, 'it''s');");
        // A fixed area size keeps the size checks repeatable: a new window is three quarters of
        // this viewport.
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 800);
        area->show();
        QVERIFY(QTest::qWaitForWindowExposed(area.get()));
        // 128 is the floor seen in commandPaneHeightFollowsTheStoredSize, where any smaller stored
        // height is raised to 128. Windows therefore open with the smallest pane unless a test
        // stores more.
        fixture->context.commandPaneHeight = 128;
        // These folders do not exist on disk. Tests only check that they are handed to the dialogs
        // and that they change only after a successful load or save.
        fixture->context.loadFolder = "/start/load";
        fixture->context.saveFolder = "/start/save";
        loadAnswer.clear();
        saveAnswer.clear();
        fileErrors.clear();
        SqlWindowDialogs().ChooseLoadFile = [this](QWidget*, const std::string& dir) {
            loadStart = dir;
            return loadAnswer;
        };
        SqlWindowDialogs().ChooseSaveFile = [this](QWidget*, const std::string& dir) {
            saveStart = dir;
            return saveAnswer;
        };
        SqlWindowDialogs().ShowFileError = [this](QWidget*, const std::string& message) {
            fileErrors.push_back(message);
        };
        saveQuestions.clear();
        SqlWindowDialogs().AskSaveChanges = [this](QWidget*, const std::string& path) {
            saveQuestions.push_back(path);
            return closeAnswer;
        };
    }
    // Windows go before the database is disconnected and the fixture dropped, since the windows
    // were opened on the fixture's data and context.
    void cleanup() {
        area.reset();
        fixture->data.Disconnect();
        fixture.reset();
    }

    void anEmptyWindowShowsTheCommentLineWithTheCaretOnTheSecondLine() {
        SqlWindow* window = Open(false, "");
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("SQL command"));
        // Three quarters of the free client area each way.
        QCOMPARE(window->size(), area->viewport()->size() * 3 / 4);
        QCOMPARE(window->minimumSize(), QSize(300, 300));
        QCOMPARE(
            CommandText(*window),
            QStringLiteral("/* SQL command (SELECT, INSERT, UPDATE, DELETE, CREATE...) */\n "));
        // Starting at -1 makes an unchanged output visible as a failed comparison.
        int line = -1, index = -1;
        window->Command().getCursorPosition(&line, &index);
        QCOMPARE(line, 1);
        QCOMPARE(index, 0);
        QVERIFY(!window->Command().hasSelectedText());
        // Convert works on whatever result the window comes to show.
        QVERIFY(window->ConvertEnabled());
        QVERIFY(window->findChild<QAction*>("convertEntry")->isEnabled());
        QVERIFY(window->Results().Lines().empty());
        QCOMPARE(window->findChild<QLabel*>("hintBar")->text(), QString(SqlWindow::kHints));
    }

    // Checks tooltips against objectNames, and captions in menu order, with "-" standing for each
    // separator so that their places are checked too.
    void buttonsAndMenusShowEveryEntryInOrder() {
        SqlWindow* window = Open(false, "");
        QVERIFY(window);
        const std::pair<const char*, const char*> hints[] = {
            {"runButton", "Run SQL command"},
            {"loadButton", "Load from file"},
            {"saveButton", "Save to file"},
            {"templateButton", "Create SQL commands"},
            {"clearCommandsButton", "Clear commands"},
            {"convertButton", "Convert Results to SQL commands"},
            {"clearResultsButton", "Clear results"},
        };
        for (const auto& [name, hint] : hints) QCOMPARE(Button(*window, name)->toolTip(), hint);
        auto captions = [](const QMenu& menu) {
            QStringList list;
            for (const QAction* action : menu.actions()) {
                list << (action->isSeparator() ? QStringLiteral("-") : action->text());
            }
            return list;
        };
        const auto* popup = window->findChild<QMenu*>("editorPopup");
        QCOMPARE(captions(*popup),
                 (QStringList{"Run SQL command", "Open in builder", "Query plan", "-",
                              "Load SQL command from file",
                              "Save SQL command to file", "-", "Convert Results to SQL commands",
                              "Export results as CSV...", "Export results as JSON...",
                              "-", "Create TABLE", "Create VIEW", "Create INDEX", "Create TRIGGER",
                              "-", "Copy", "Paste", "-", "Select All", "-",
                              "Fit columns to the data"}));
        // Submenus are found by objectName below the pop-up menu, so the check covers the nesting
        // as well as the captions.
        QCOMPARE(captions(*popup->findChild<QMenu*>("createIndexEntry")),
                 (QStringList{"Unique Index...", "Index..."}));
        QCOMPARE(captions(*popup->findChild<QMenu*>("createTriggerEntry")),
                 (QStringList{"Before delete...", "After delete...", "-", "Before insert...",
                              "After insert...", "-", "Before update...", "After update...",
                              "Update Of...", "-", "Instead Of..."}));
        const auto* button = window->findChild<QMenu*>("templateMenu");
        QCOMPARE(captions(*button), (QStringList{"Create Table...", "Create View...",
                                                 "Create Index...", "Create Trigger..."}));
        QCOMPARE(captions(*button->findChild<QMenu*>("createTriggerTemplate")),
                 (QStringList{"Before Delete...", "After Delete...", "-", "Before Insert...",
                              "After Insert...", "-", "Before Update...", "After Update...",
                              "Update Of...", "-", "Instead Of..."}));
    }

    // convert = true with a show-data command runs it at once; the seven result lines come from
    // that run alone.
    void showDataRunsAtOnceAndConvertOutlivesEditsOfTheCommand() {
        SqlWindow* window = Open(true, ShowDataCommand("order items"));
        QVERIFY(window);
        QCOMPARE(window->Results().Lines().front(), std::string("SELECT * FROM \"order items\""));
        QCOMPARE(window->Results().Lines().size(),
                 std::size_t{7});  // header, rule, row, "", "", OK
        QCOMPARE(window->Results().Lines().back(), std::string("OK"));
        QVERIFY(window->ConvertEnabled());

        // Running and clearing are the program's doing, not the user's.
        QTest::mouseClick(Button(*window, "runButton"), Qt::LeftButton);
        QVERIFY(WaitForRun(*window));
        // F7 with the command editor focused clears the results. The clear-commands button that
        // follows must still leave Convert enabled.
        QTest::keyClick(Focus(window->Command()), Qt::Key_F7);
        QVERIFY(window->Results().Lines().empty());
        QTest::mouseClick(Button(*window, "clearCommandsButton"), Qt::LeftButton);
        QVERIFY(window->ConvertEnabled());

        // After clear-commands the editor is empty, so one typed key makes the whole text "x".
        QTest::keyClick(Focus(window->Command()), Qt::Key_X);
        QCOMPARE(CommandText(*window), QStringLiteral("x"));
        QVERIFY(window->ConvertEnabled());
        QVERIFY(window->findChild<QAction*>("convertEntry")->isEnabled());
        // F8 after the edit converts the result shown, whatever the command holds now.
        QTest::keyClick(Focus(window->Command()), Qt::Key_F3);  // runs "x": an error
        QVERIFY(WaitForRun(*window));
        // Backspace removes the "x" before the real statement is typed, so the command becomes the
        // plain SELECT.
        QTest::keyClick(Focus(window->Command()), Qt::Key_Backspace);
        QTest::keyClicks(Focus(window->Command()), "SELECT * FROM \"order items\"");
        QTest::keyClick(Focus(window->Command()), Qt::Key_F3);
        QVERIFY(WaitForRun(*window));
        // The edit after the run makes the command differ from the one that produced the rows. F8
        // must still convert the rows shown.
        QTest::keyClicks(Focus(window->Command()), " WHERE 0");
        QTest::keyClick(Focus(window->Results()), Qt::Key_F8);
        QVERIFY2(window->Command().Lines().front().starts_with("INSERT INTO \"order items\""),
                 window->Command().Lines().front().c_str());
    }

    // A plain name is written as T, in capitals, while "order items" keeps its quotes. Each row
    // becomes three lines with a blank line between rows, so the two rows of t give seven lines
    // and NULL stays unquoted.
    void convertTurnsRowsIntoInsertsForPlainAndQuotedTables() {
        SqlWindow* plain = Open(true, ShowDataCommand("t"));
        QVERIFY(plain);
        QTest::keyClick(Focus(plain->Results()), Qt::Key_F8);
        QCOMPARE(plain->Command().Lines(),
                 (Lines{"INSERT INTO T", "(id, name) ", "VALUES(1, 'abc');", "", "INSERT INTO T",
                        "(id, name) ", "VALUES(22, NULL);"}));
        // A program change: converting again stays possible.
        QVERIFY(plain->ConvertEnabled());

        SqlWindow* quoted = Open(true, ShowDataCommand("order items"));
        QVERIFY(quoted);
        QTest::mouseClick(Button(*quoted, "convertButton"), Qt::LeftButton);
        const Lines inserts = quoted->Command().Lines();
        // One row in "order items" gives exactly three lines: the INSERT line, the column list and
        // VALUES.
        QCOMPARE(inserts.size(), std::size_t{3});
        QCOMPARE(inserts[0], std::string("INSERT INTO \"order items\""));
        // The apostrophe in it's is doubled inside the SQL literal, so the statement can run as
        // written.
        QCOMPARE(inserts[2], std::string("VALUES(7, 'it''s');"));
        // The commands run: the copy of the row goes back into the table.
        QTest::keyClick(Focus(quoted->Command()), Qt::Key_F3);
        QVERIFY(WaitForRun(*quoted));
        QCOMPARE(quoted->Results().Lines().back(), std::string("OK"));
        // Running the inserts adds a copy of the single row, so the count goes from 1 to 2.
        fixture->data.OpenQuery("select count(*) as n from \"order items\"");
        QCOMPARE(fixture->data.FieldText("n"), std::string("2"));
        fixture->data.CloseQuery();
    }

    // Tables get a commented-out drop line, while views, indexes and triggers get an active DROP.
    // Keywords come out in capitals whatever the input case, doubled blanks collapse, quoted names
    // keep their quotes, and IF NOT EXISTS becomes IF EXISTS.
    void convertPutsTheDropLineAboveADefinition_data() {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("dropLine");
        QTest::newRow("small letters") << "create table t(a)"
                                       << "-- DROP TABLE t;";
        QTest::newRow("doubled blanks") << "CREATE  TABLE  orders (id)"
                                        << "-- DROP TABLE orders;";
        QTest::newRow("view") << "CREATE VIEW sales AS SELECT 1"
                              << "DROP VIEW sales;";
        QTest::newRow("unique index") << "CREATE UNIQUE INDEX ix_name ON t(name)"
                                      << "DROP INDEX ix_name;";
        QTest::newRow("trigger") << "CREATE TRIGGER tr1 AFTER INSERT ON t"
                                 << "DROP TRIGGER tr1;";
        QTest::newRow("quoted name") << "CREATE TABLE \"order items\" (id INTEGER)"
                                     << "-- DROP TABLE \"order items\";";
        QTest::newRow("if not exists") << "CREATE TABLE IF NOT EXISTS t (a)"
                                       << "-- DROP TABLE IF EXISTS t;";
    }
    void convertPutsTheDropLineAboveADefinition() {
        QFETCH(QString, definition);
        QFETCH(QString, dropLine);
        // The definition is followed by CRLF, a lone semicolon and CRLF. From that text the
        // command becomes four lines: the drop line, a line holding one blank, the definition and
        // the semicolon.
        const std::string text = ToStd(definition) + "\r\n;\r\n";
        SqlWindow* window = OpenResult(text);
        QVERIFY(window);
        // A definition shown as a result is highlighted as SQL, which this test expects before
        // converting it.
        QVERIFY(window->Results().SqlHighlighting());
        QTest::mouseClick(Button(*window, "convertButton"), Qt::LeftButton);
        QCOMPARE(window->Command().Lines(), (Lines{ToStd(dropLine), " ", ToStd(definition), ";"}));
    }

    // Nothing to convert: the command stays as the user left it and the hint bar says why.
    void convertOfResultsWithoutAStatementKeepsTheCommandAndSaysSo() {
        // Covers a query and an empty command. Neither leaves a definition or rows in the results,
        // so F8 must leave the command exactly as it was.
        for (const char* command : {"select * from t", ""}) {
            SqlWindow* window = Open(false, command);
            QVERIFY(window);
            const QString before = CommandText(*window);
            QTest::keyClick(Focus(window->Results()), Qt::Key_F8);
            QCOMPARE(CommandText(*window), before);
            QCOMPARE(window->findChild<QLabel*>("hintBar")->text(),
                     QString(SqlWindow::kNothingToConvertHint));
            // The next run puts the keys back into the hint bar.
            QTest::keyClick(Focus(window->Command()), Qt::Key_F3);
            QCOMPARE(window->findChild<QLabel*>("hintBar")->text(), QString(SqlWindow::kHints));
            QVERIFY(WaitForRun(*window));
        }
    }

    // Builds every leaf of the template menu with its path of objectNames in both menus. Entries
    // without children are leaves, and children without a pop-up caption are skipped because they
    // have no entry to choose.
    void everyTemplateFromBothMenusReplacesTheTextLineForLine() {
        SqlWindow* window = Open(false, "");
        QVERIFY(window);
        struct Leaf {
            QStringList popupPath, buttonPath;
            SqlTemplate which;
        };
        std::vector<Leaf> leaves;
        for (const TemplateMenuEntry& top : TemplateMenu()) {
            if (top.children.empty()) {
                leaves.push_back({{ToQt(top.popupName)}, {ToQt(top.buttonName)}, top.which});
            }
            for (const TemplateMenuEntry& child : top.children) {
                if (child.popupCaption.empty()) continue;
                leaves.push_back({{ToQt(top.popupName), ToQt(child.popupName)},
                                  {ToQt(top.buttonName), ToQt(child.buttonName)},
                                  child.which});
            }
        }
        // 12 leaves: table, view, two index kinds and eight trigger kinds.
        QCOMPARE(leaves.size(), std::size_t{12});
        for (const Leaf& leaf : leaves) {
            const auto expected = TemplateLines(leaf.which);
            // Copies the template lines into a vector of strings so they compare directly with
            // Lines().
            const Lines lines(expected.begin(), expected.end());
            // Pop-up menu by F2, chosen by keys, over a typed statement.
            QTest::keyClicks(Focus(window->Command()), "SELECT 1");
            QTest::keyClick(Focus(window->Command()), Qt::Key_F2);
            QTRY_VERIFY(OpenMenu() != nullptr);
            QCOMPARE(OpenMenu()->objectName(), QStringLiteral("editorPopup"));
            ChooseByKeys(*OpenMenu(), leaf.popupPath);
            QTRY_VERIFY(OpenMenu() == nullptr);
            QCOMPARE(window->Command().Lines(), lines);
            QVERIFY(window->Command().isUndoAvailable());
            // The button's menu, opened by a click, gives the same lines.
            window->Command().ClearAll();
            QTest::mouseClick(Button(*window, "templateButton"), Qt::LeftButton);
            QTRY_VERIFY(OpenMenu() != nullptr);
            QCOMPARE(OpenMenu()->objectName(), QStringLiteral("templateMenu"));
            ChooseByKeys(*OpenMenu(), leaf.buttonPath);
            QTRY_VERIFY(OpenMenu() == nullptr);
            QCOMPARE(window->Command().Lines(), lines);
        }
    }

    void theButtonMenuOpensLeftOfThePointer() {
        SqlWindow* window = Open(false, "");
        QVERIFY(window);
        QToolButton* button = Button(*window, "templateButton");
        // Putting the pointer on the button centre fixes where the menu should open.
        QCursor::setPos(button->mapToGlobal(button->rect().center()));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(OpenMenu() != nullptr);
        const QPoint pointer = QCursor::pos();
        // The menu's top-left corner is expected 128 pixels to the left of the pointer, on the
        // same height.
        QCOMPARE(OpenMenu()->pos(), pointer - QPoint(128, 0));
        // Closed here so no menu is left open for a later check that waits for one.
        OpenMenu()->close();
    }

    // Shift is left out because Shift+F3 is the query plan's chord, so only Ctrl and Alt are
    // checked as modifiers that must not run.
    void functionKeysActOnlyWithoutModifiers() {
        SqlWindow* window = Open(false, "");
        QVERIFY(window);
        window->Command().SetLines({"SELECT * FROM t"});
        // Watching the pane, the editor's parent, shows which keys the editor passed on.
        KeySpy commandSpy(*window->findChild<QWidget*>("commandPane"));
        // (Shift+F3 is the query plan's chord.)
        for (auto modifier : {Qt::ControlModifier, Qt::AltModifier}) {
            QTest::keyClick(Focus(window->Command()), Qt::Key_F3, modifier);
            QVERIFY2(!window->Running() && window->Results().Lines().empty(),
                     "a modified F3 ran the command");
        }
        // The modified keys went on to the editor, which left them to its parent.
        QCOMPARE(commandSpy.keys.count(Qt::Key_F3), 2);
        QTest::keyClick(Focus(window->Command()), Qt::Key_F3);
        QVERIFY(WaitForRun(*window));
        QCOMPARE(window->Results().Lines().front(), std::string("SELECT * FROM t"));
        QCOMPARE(commandSpy.keys.count(Qt::Key_F3), 2);

        // A modified F8 goes on to the editor; F8 alone converts, and is swallowed.
        KeySpy resultsSpy(*window->findChild<QWidget*>("resultsPane"));
        QTest::keyClick(Focus(window->Results()), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(CommandText(*window), QStringLiteral("SELECT * FROM t"));
        QTest::keyClick(Focus(window->Results()), Qt::Key_F8);
        // The "\n" after T shows the INSERT's table line ended and was followed by the column
        // list.
        QVERIFY(CommandText(*window).startsWith(QStringLiteral("INSERT INTO T\n")));
        QCOMPARE(resultsSpy.keys, QList<int>{Qt::Key_F8});

        // F6 and F7 from the results pane.
        QTest::keyClick(Focus(window->Results()), Qt::Key_F7);
        QVERIFY(window->Results().Lines().empty());
        QTest::keyClick(Focus(window->Results()), Qt::Key_F6);
        QCOMPARE(CommandText(*window), QString());
        QVERIFY(resultsSpy.keys == QList<int>{Qt::Key_F8});
    }

    // With the results focused, F2 opens the menu at (8, 8) inside the window, in global
    // coordinates, and its entries act on the results.
    void f2OpensTheMenuAtTheWindowCornerForTheFocusedEditor() {
        SqlWindow* window = Open(false, "");
        QVERIFY(window);
        window->SetResultText("first line\nsecond");
        QTest::keyClick(Focus(window->Results()), Qt::Key_F2);
        QTRY_VERIFY(OpenMenu() != nullptr);
        QCOMPARE(OpenMenu()->pos(), window->mapToGlobal(QPoint(8, 8)));
        ChooseByKeys(*OpenMenu(), {"selectAllEntry"});
        QVERIFY(window->Results().HasSelection());
        QCOMPARE(window->Results().SelectedText(), QStringLiteral("first line\nsecond"));
        QTest::keyClick(Focus(window->Results()), Qt::Key_F2);
        QTRY_VERIFY(OpenMenu() != nullptr);
        ChooseByKeys(*OpenMenu(), {"copyEntry"});
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first line\nsecond"));
        // Paste goes into the command editor only, never into the read-only results.
        QTest::keyClick(Focus(window->Results()), Qt::Key_F2);
        QTRY_VERIFY(OpenMenu() != nullptr);
        ChooseByKeys(*OpenMenu(), {"pasteEntry"});
        // Paste with the results focused leaves both result lines as they were.
        QCOMPARE(window->Results().Lines(), (Lines{"first line", "second"}));
        QTest::keyClick(Focus(window->Command()), Qt::Key_F2);
        QTRY_VERIFY(OpenMenu() != nullptr);
        // Everything in the command is selected first so the paste replaces the text instead of
        // being inserted at the caret.
        ChooseByKeys(*OpenMenu(), {"selectAllEntry"});
        QTest::keyClick(Focus(window->Command()), Qt::Key_F2);
        QTRY_VERIFY(OpenMenu() != nullptr);
        ChooseByKeys(*OpenMenu(), {"pasteEntry"});
        QCOMPARE(window->Command().Lines(), (Lines{"first line", "second"}));
    }

    // A right click at (60, 5) in each editor's viewport opens the same pop-up menu, but Select
    // All acts on the editor clicked, as the two selections checked after the loop show.
    void theRightButtonOpensTheMenuForTheEditorUnderThePointer() {
        SqlWindow* window = Open(false, "");
        QVERIFY(window);
        window->SetResultText("row one");
        for (QAbstractScrollArea* editor :
             {static_cast<QAbstractScrollArea*>(&window->Results()),
              static_cast<QAbstractScrollArea*>(&window->Command())}) {
            QTest::mouseClick(editor->viewport(), Qt::RightButton, {}, QPoint(60, 5));
            QTRY_VERIFY(OpenMenu() != nullptr);
            QCOMPARE(OpenMenu()->objectName(), QStringLiteral("editorPopup"));
            ChooseByKeys(*OpenMenu(), {"selectAllEntry"});
        }
        QCOMPARE(window->Results().SelectedText(), QStringLiteral("row one"));
        QCOMPARE(window->Command().selectedText(), CommandText(*window));
    }

    void theResultsViewMovesItsCaretAndSelectsByKeyAndMouse() {
        SqlWindow* window = Open(false, "");
        QVERIFY(window);
        window->SetResultText("abc\ndefgh\nij");
        ResultsView& view = window->Results();
        QWidget* focused = Focus(view);
        // Down moves to "defgh", and End puts the caret after its five characters, giving {1, 5}.
        QTest::keyClick(focused, Qt::Key_Down);
        QTest::keyClick(focused, Qt::Key_End);
        QCOMPARE(view.Caret(), (TextPosition{1, 5}));
        // Two Shift+Left presses from column 5 select columns 3 and 4, which hold "gh".
        QTest::keyClick(focused, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(focused, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(view.SelectedText(), QStringLiteral("gh"));
        QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("gh"));
        QTest::keyClick(focused, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(view.Caret(), (TextPosition{0, 0}));
        // A click on the third line's start puts the caret there.
        const int lineHeight = view.fontMetrics().height();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          QPoint(ResultsView::kGutterWidth + 2, 2 * lineHeight + lineHeight / 2));
        QCOMPARE(view.Caret(), (TextPosition{2, 0}));
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(view.SelectedText(), QStringLiteral("abc\ndefgh\nij"));
    }

    // The file mixes CRLF, a lone CR and LF line ends with UTF-8 letters. Loading splits it on
    // each kind of line end, and saving writes CRLF after every line, the last one included.
    void loadAndSaveKeepLinesAndCrLf() {
        SqlWindow* window = Open(true, ShowDataCommand("t"));
        QVERIFY(window);
        const QString in = ToQt(fixture->Path("in.sql"));
        WriteFile(in, "SELECT 1;\r\n-- Größe\r\nSELECT 2;\rSELECT 3;\n");
        loadAnswer = ToStd(in);
        // F4 in the read-only results loads into the command editor.
        QTest::keyClick(Focus(window->Results()), Qt::Key_F4);
        QCOMPARE(loadStart, std::string("/start/load"));
        QCOMPARE(window->Command().Lines(),
                 (Lines{"SELECT 1;", "-- Größe", "SELECT 2;", "SELECT 3;"}));
        // After a successful load the stored load folder becomes the file's directory. The save
        // below does the same for the save folder.
        QCOMPARE(fixture->context.loadFolder, fixture->dir.path().toStdString());
        QVERIFY(window->ConvertEnabled());

        const QString out = ToQt(fixture->Path("out.sql"));
        saveAnswer = ToStd(out);
        QTest::keyClick(Focus(window->Command()), Qt::Key_F5);
        QCOMPARE(saveStart, std::string("/start/save"));
        QCOMPARE(ReadFile(out), QByteArray("SELECT 1;\r\n-- Größe\r\nSELECT 2;\r\nSELECT 3;\r\n"));
        QCOMPARE(fixture->context.saveFolder, fixture->dir.path().toStdString());
        QVERIFY(fileErrors.empty());
    }

    // Both stubbed dialogs answer with an empty path, so the command text and both stored folders
    // must stay as they were.
    void cancelledDialogsChangeNothing() {
        SqlWindow* window = Open(false, "SELECT 5");
        QVERIFY(window);
        QTest::mouseClick(Button(*window, "loadButton"), Qt::LeftButton);
        QTest::mouseClick(Button(*window, "saveButton"), Qt::LeftButton);
        QCOMPARE(CommandText(*window), QStringLiteral("SELECT 5"));
        QCOMPARE(fixture->context.loadFolder, std::string("/start/load"));
        QCOMPARE(fixture->context.saveFolder, std::string("/start/save"));
        QVERIFY(fileErrors.empty());
    }

    // The window shows a definition. Typing and then loading another file must leave Convert
    // enabled and working on that definition, not on the loaded SELECT.
    void loadingIntoADefinitionWindowKeepsItsConvert() {
        SqlWindow* window = OpenResult("CREATE TABLE t (a)\r\n;\r\n");
        QVERIFY(window);
        QTest::keyClicks(Focus(window->Command()), "typed");
        QVERIFY(window->ConvertEnabled());
        const QString in = ToQt(fixture->Path("x.sql"));
        WriteFile(in, "SELECT 1");
        loadAnswer = ToStd(in);
        QTest::mouseClick(Button(*window, "loadButton"), Qt::LeftButton);
        QVERIFY(window->ConvertEnabled());
        // Convert still works on the definition shown.
        QTest::keyClick(Focus(window->Results()), Qt::Key_F8);
        QCOMPARE(window->Command().Lines().front(), std::string("-- DROP TABLE t;"));
    }

    void aFileThatIsNotUtf8IsRefusedAndTheTextKept() {
        SqlWindow* window = Open(false, "SELECT 5");
        QVERIFY(window);
        const QString in = ToQt(fixture->Path("latin1.sql"));
        // A lone 0xE9 byte is not valid UTF-8, so the load is refused. The error names the file,
        // and the command is left as it was.
        WriteFile(in, "SELECT 'caf\xE9'");
        loadAnswer = ToStd(in);
        QTest::mouseClick(Button(*window, "loadButton"), Qt::LeftButton);
        QCOMPARE(CommandText(*window), QStringLiteral("SELECT 5"));
        QCOMPARE(fileErrors.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(fileErrors[0]).contains(in));
    }

    void aFailedSaveKeepsThePreviousFile() {
        SqlWindow* window = Open(false, "");
        QVERIFY(window);
        // The statement is longer than the eight-byte limit set below, so the write cannot finish.
        window->Command().SetLines({"SELECT 'a long enough statement to pass the limit';"});
        const QString out = ToQt(fixture->Path("kept.sql"));
        WriteFile(out, "old");
        saveAnswer = ToStd(out);
        // A file size limit makes the write fail half-way, as a full disk would.
        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // Ignoring SIGXFSZ makes an oversized write fail with an error instead of ending the
        // process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = 8;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The file exists: replacing it is agreed to.
        WhenModal([](QWidget* question) {
            QTest::mouseClick(static_cast<QMessageBox*>(question)->button(QMessageBox::Yes),
                              Qt::LeftButton);
        });
        QTest::mouseClick(Button(*window, "saveButton"), Qt::LeftButton);
        // The limit and the signal handler are restored before any check, because a failing
        // QCOMPARE returns at once and would otherwise leave them in force.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, oldHandler);
        // The old file keeps its content. The directory listing checks that no other kept* file,
        // hidden ones included, was left beside it.
        QCOMPARE(ReadFile(out), QByteArray("old"));
        QCOMPARE(fileErrors.size(), std::size_t{1});
        // The file is named once, with the system's reason after it.
        QVERIFY2(ToQt(fileErrors[0]).startsWith("Unable to write to " + out + ": "),
                 fileErrors[0].c_str());
        QCOMPARE(QDir(fixture->dir.path()).entryList({"kept*"}, QDir::Files | QDir::Hidden),
                 QStringList{"kept.sql"});
    }

    // Every command that puts a text of its own in place of the user's is one step back with
    // Ctrl+Z, and Ctrl+Y puts it in place again.
    void commandsThatReplaceTheTextAreUndoneByCtrlZ() {
        // Each case replaces the whole command with a text of its own. F4 loads this file, since
        // loadAnswer points at it.
        const QString in = ToQt(fixture->Path("in.sql"));
        WriteFile(in, "SELECT 'from the file';\r\n");
        loadAnswer = ToStd(in);
        const struct {
            const char* name;
            std::function<void(SqlWindow&)> act;
        } cases[] = {
            {"template by the pop-up",
             [](SqlWindow& w) {
                 QTest::keyClick(Focus(w.Command()), Qt::Key_F2);
                 QTRY_VERIFY(OpenMenu() != nullptr);
                 ChooseByKeys(*OpenMenu(), {ToQt(TemplateMenu().front().popupName)});
                 QTRY_VERIFY(OpenMenu() == nullptr);
             }},
            {"F6 in the editor",
             [](SqlWindow& w) { QTest::keyClick(Focus(w.Command()), Qt::Key_F6); }},
            {"F6 in the results",
             [](SqlWindow& w) { QTest::keyClick(Focus(w.Results()), Qt::Key_F6); }},
            {"F4 load", [](SqlWindow& w) { QTest::keyClick(Focus(w.Command()), Qt::Key_F4); }},
        };
        for (const auto& c : cases) {
            SqlWindow* window = Open(true, "select * from t");
            QVERIFY2(window, c.name);
            // Two typed lines, so that undo must bring back more than one edit's worth.
            QTest::keyClick(Focus(window->Command()), Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(Focus(window->Command()), " WHERE id > 0");
            QTest::keyClick(Focus(window->Command()), Qt::Key_Return);
            QTest::keyClicks(Focus(window->Command()), "-- size");
            const QString typed = CommandText(*window);
            QCOMPARE(typed, QStringLiteral("select * from t WHERE id > 0\n-- size"));
            c.act(*window);
            const QString replaced = CommandText(*window);
            QVERIFY2(replaced != typed, c.name);
            // One Ctrl+Z must bring back all the typed text in one step, and Ctrl+Y must put the
            // replacement back.
            QTest::keyClick(Focus(window->Command()), Qt::Key_Z, Qt::ControlModifier);
            QVERIFY2(CommandText(*window) == typed, c.name);
            QTest::keyClick(Focus(window->Command()), Qt::Key_Y, Qt::ControlModifier);
            QVERIFY2(CommandText(*window) == replaced, c.name);
            // The typing before stays undoable step by step.
            QTest::keyClick(Focus(window->Command()), Qt::Key_Z, Qt::ControlModifier);
            QTest::keyClick(Focus(window->Command()), Qt::Key_Z, Qt::ControlModifier);
            QVERIFY2(CommandText(*window) != typed, c.name);
            window->close();
        }
        // Convert works only on a window the user has not typed into: it gives back the
        // command it replaced.
        SqlWindow* window = Open(true, ShowDataCommand("t"));
        QVERIFY(window);
        const QString shown = CommandText(*window);
        QTest::keyClick(Focus(window->Results()), Qt::Key_F8);
        QVERIFY(CommandText(*window).startsWith("INSERT INTO"));
        QTest::keyClick(Focus(window->Command()), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(CommandText(*window), shown);
        QVERIFY(fileErrors.empty());
    }

    // A window whose text came from a file asks before its changes are lost; the answers keep the
    // window, drop the changes, or write them to the file.
    void aChangedFileWindowAsksBeforeItCloses() {
        // A path with a blank checks that the question and the save handle such names.
        const QString path = ToQt(fixture->Path("kept one.sql"));
        const struct {
            const char* name;
            CloseChoice answer;
            bool closes;
            QByteArray file;
        } cases[] = {
            {"cancel", CloseChoice::Cancel, false, "SELECT 1;\r\n"},
            {"discard", CloseChoice::Discard, true, "SELECT 1;\r\n"},
            {"save", CloseChoice::Save, true, "SELECT 1; -- changed\r\n"},
        };
        for (const auto& c : cases) {
            WriteFile(path, "SELECT 1;\r\n");
            SqlWindow* window = Open(false, "");
            QVERIFY(window);
            // QPointer becomes null once the window is deleted, which is how the test tells that
            // Ctrl+F4 closed it.
            QPointer<SqlWindow> alive(window);
            loadAnswer = ToStd(path);
            QTest::keyClick(Focus(window->Command()), Qt::Key_F4);
            QCOMPARE(window->FilePath(), ToStd(path));
            QTest::keyClick(Focus(window->Command()), Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(Focus(window->Command()), " -- changed");
            closeAnswer = c.answer;
            saveQuestions.clear();
            // Ctrl+F4 closes the window. The single recorded question must name the loaded file,
            // and the file on disk must match the answer given.
            QTest::keyClick(Focus(window->Command()), Qt::Key_F4, Qt::ControlModifier);
            QTRY_VERIFY2(alive.isNull() == c.closes, c.name);
            QCOMPARE(saveQuestions, std::vector<std::string>{ToStd(path)});
            QVERIFY2(ReadFile(path) == c.file, c.name);
            if (!alive.isNull()) window->close();
        }
        // Unchanged, typed back to the file's text, or saved with F5: no question.
        closeAnswer = CloseChoice::Cancel;
        saveQuestions.clear();
        for (const bool saveFirst : {false, true}) {
            SqlWindow* window = Open(false, "");
            QPointer<SqlWindow> alive(window);
            // F4 loads the same path again, because loadAnswer still holds it from the loop above.
            QTest::keyClick(Focus(window->Command()), Qt::Key_F4);
            QTest::keyClick(Focus(window->Command()), Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(Focus(window->Command()), "x");
            // In one pass the typed "x" is removed, so the text matches the file again. In the
            // other it is saved to the file with F5 after agreeing to replace it. Either way
            // closing must ask nothing.
            if (saveFirst) {
                saveAnswer = ToStd(path);
                // The file exists: replacing it is agreed to.
                WhenModal([](QWidget* question) {
                    QTest::mouseClick(
                        static_cast<QMessageBox*>(question)->button(QMessageBox::Yes),
                        Qt::LeftButton);
                });
                QTest::keyClick(Focus(window->Command()), Qt::Key_F5);
            } else {
                QTest::keyClick(Focus(window->Command()), Qt::Key_Backspace);
            }
            QTest::keyClick(Focus(window->Command()), Qt::Key_F4, Qt::ControlModifier);
            QTRY_VERIFY(alive.isNull());
        }
        QVERIFY(saveQuestions.empty());
        QVERIFY(fileErrors.empty());
    }

    // Stored 40 gives a pane of 138, stored 200 fits as it is, and stored 300 is cut down to 262.
    void commandPaneHeightFollowsTheStoredSize_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("pane");
        QTest::newRow("below the least") << 40 << 138;
        QTest::newRow("fits") << 200 << 200;
        QTest::newRow("300 in a window of 390") << 300 << 262;
    }
    void commandPaneHeightFollowsTheStoredSize() {
        QFETCH(int, stored);
        QFETCH(int, pane);
        fixture->context.commandPaneHeight = stored;
        QPointer<SqlWindow> window = Open(false, "");
        QVERIFY(window);
        // Opening a window raises the stored height to at least 128 and keeps any larger value.
        QCOMPARE(fixture->context.commandPaneHeight, std::max(stored, 128));
        QCOMPARE(window->findChild<QWidget*>("commandPane")->height(), pane);
        QCOMPARE(window->CommandPaneHeight(), pane);
        window->close();
        QTRY_VERIFY(window.isNull());
        // The next window opens with the height this one had.
        QCOMPARE(fixture->context.commandPaneHeight, pane);
    }

    void shrinkingTheWindowKeepsRoomForTheResults() {
        fixture->context.commandPaneHeight = 240;
        SqlWindow* window = Open(false, "");
        QVERIFY(window);
        QCOMPARE(window->CommandPaneHeight(), 240);
        // Shrinking to 408×320 leaves too little room for a 240-pixel pane. The pane shrinks to
        // 192 once the layout has caught up, which is why QTRY_COMPARE is used.
        window->resize(408, 320);
        QTRY_COMPARE(window->CommandPaneHeight(), 192);
    }
};

QTEST_MAIN(SqlWindowTest)
#include "sql_window_test.moc"
