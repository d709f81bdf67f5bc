// What the SQL window's editors show and how the keyboard moves between them: the line-number
// gutter, the view after the text is replaced, the keys between the panes and the keys the
// pop-up menu shows.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QTest>

#include "services/settings/settings.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/file_commands.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui_test_support.h"

using namespace tabellon;

namespace {

// The width the gutter's font gives a text.
int GutterTextWidth(CommandEditor& editor, const QByteArray& text) {
    // Asks Scintilla for the pixel width of the text in the line-number style, so the gutter is
    // measured against its own font and not the editor's body font.
    return static_cast<int>(editor.SendScintilla(
        QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_LINENUMBER, text.constData()));
}

// True when focus sits on the widget or any widget inside it, so focus on an inner child of an
// editor still counts as the editor having focus.
bool HasFocusIn(QWidget& widget) {
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && (focused == &widget || widget.isAncestorOf(focused));
}

}  // namespace

class CommandEditorViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<UiFixture> fixture;
    // Hosts the SQL windows; cleanup resets it before the fixture, so the windows opened on the
    // fixture's data go before that data does.
    std::unique_ptr<QMdiArea> area;
    // Path the stubbed load dialog returns; emptied in init and set by WriteLines, so F4 loads the
    // file just written.
    std::string loadAnswer;

    // Opens a window with empty text and returns nullptr if it is never exposed, so the caller's
    // QVERIFY fails before any key is sent to an unshown window.
    SqlWindow* Open() {
        SqlWindow* window = OpenSqlWindow(*area, fixture->data, fixture->context, false, "");
        if (!QTest::qWaitForWindowExposed(window)) return nullptr;
        return window;
    }
    // Builds the whole file in memory and writes it at once: count copies of line, each followed
    // by '\n'. For example, nine copies of "SELECT 1;" give 90 bytes and nine editor lines.
    void WriteLines(const std::string& name, const QByteArray& line, int count) {
        QFile file(ToQt(fixture->Path(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray bytes;
        bytes.reserve(static_cast<qsizetype>(count) * (line.size() + 1));
        for (int i = 0; i < count; ++i) bytes.append(line).append('\n');
        file.write(bytes);
        loadAnswer = fixture->Path(name);
    }

  private slots:
    void init() {
        fixture = std::make_unique<UiFixture>();
        fixture->data.DatabaseFile = fixture->MakeDatabase("v.db3", "CREATE TABLE t (a);");
        area = std::make_unique<QMdiArea>();
        area->resize(900, 700);
        area->show();
        QVERIFY(QTest::qWaitForWindowExposed(area.get()));
        loadAnswer.clear();
        // Replaces the window's dialogs for every test: loading answers with loadAnswer, and any
        // file error fails the test at once.
        SqlWindowDialogs().ChooseLoadFile = [this](QWidget*, const std::string&) {
            return loadAnswer;
        };
        SqlWindowDialogs().ShowFileError = [](QWidget*, const std::string& message) {
            QFAIL(message.c_str());
        };
    }
    void cleanup() {
        area.reset();
        fixture.reset();
    }

    // The gutter widens with the line count so that the largest number shows whole, and never
    // falls below its least width.
    void theGutterFitsTheLargestLineNumber_data() {
        QTest::addColumn<int>("lines");
        // The three rows give line numbers of one, six and seven digits.
        QTest::newRow("nine") << 9;
        QTest::newRow("a hundred thousand") << 100000;
        QTest::newRow("a million and three") << 1000003;
    }
    void theGutterFitsTheLargestLineNumber() {
        QFETCH(int, lines);
        SqlWindow* window = Open();
        QVERIFY(window);
        CommandEditor& editor = window->Command();
        // The least width is read from the fresh, nearly empty window, before the file is loaded.
        const int least = editor.marginWidth(0);
        WriteLines("many.sql", "SELECT 1;", lines);
        QTest::keyClick(Focus(editor), Qt::Key_F4);
        QCOMPARE(editor.lines(), lines);
        const QByteArray largest = QByteArray::number(lines);
        // Strictly wider than the largest number's text, so it is not clipped at the gutter's
        // edge.
        QVERIFY2(editor.marginWidth(0) > GutterTextWidth(editor, largest),
                 qPrintable(QStringLiteral("gutter %1 px, \"%2\" needs %3 px")
                                .arg(editor.marginWidth(0))
                                .arg(QString::fromLatin1(largest))
                                .arg(GutterTextWidth(editor, largest))));
        QVERIFY(editor.marginWidth(0) >= least);
    }

    // A view scrolled sideways starts at column one again once the text is replaced.
    void aReplacedTextShowsFromColumnOne() {
        SqlWindow* window = Open();
        QVERIFY(window);
        CommandEditor& editor = window->Command();
        QWidget* focused = Focus(editor);
        QTest::keyClick(focused, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(focused, QString(300, u'x'));
        // Three hundred characters at the end of the text push the view sideways; QTRY waits until
        // Scintilla reports a horizontal offset above zero.
        QTRY_VERIFY(editor.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET) > 0);

        WriteLines("short.sql", "SELECT * FROM t;", 3);
        QTest::keyClick(focused, Qt::Key_F4);
        // text(0) returns the first line together with its line feed.
        QCOMPARE(editor.text(0), QStringLiteral("SELECT * FROM t;\n"));
        QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET), 0L);
    }

    // Alt+Down goes from the command to the results, Alt+Up back; the hint bar says so.
    void altArrowsMoveBetweenTheEditors() {
        SqlWindow* window = Open();
        QVERIFY(window);
        QTest::keyClick(Focus(window->Command()), Qt::Key_Down, Qt::AltModifier);
        QVERIFY(HasFocusIn(window->Results()));
        // Focus has moved into the results, so Alt+Up is sent to whatever widget now holds focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::AltModifier);
        QVERIFY(HasFocusIn(window->Command()));
        QVERIFY(window->findChild<QLabel*>("hintBar")->text().contains(
            QStringLiteral("Alt+Down/Alt+Up results/command")));
    }

    // The pop-up's entries show the keys that run their commands.
    void thePopupShowsTheKeysOfItsEntries() {
        SqlWindow* window = Open();
        QVERIFY(window);
        // F2 opens the editor's pop-up menu; QTRY waits for it, since it may not show at once.
        QTest::keyClick(Focus(window->Command()), Qt::Key_F2);
        QTRY_VERIFY(OpenMenu() != nullptr);
        QMenu& menu = *OpenMenu();
        // Each entry's object name paired with the shortcut it must carry: the window's own F-keys
        // and the standard Copy, Paste and Select All sequences.
        const struct {
            const char* entry;
            QKeySequence keys;
        } cases[] = {
            {"runEntry", Qt::Key_F3},
            {"loadEntry", Qt::Key_F4},
            {"saveEntry", Qt::Key_F5},
            {"convertEntry", Qt::Key_F8},
            {"copyEntry", QKeySequence::Copy},
            {"pasteEntry", QKeySequence::Paste},
            {"selectAllEntry", QKeySequence::SelectAll},
        };
        for (const auto& c : cases) {
            QCOMPARE(menu.findChild<QAction*>(c.entry)->shortcut(), c.keys);
        }
        // Closes the menu and waits for it to go, so no open pop-up is left behind for the next
        // test.
        QTest::keyClick(&menu, Qt::Key_Escape);
        QTRY_VERIFY(OpenMenu() == nullptr);
    }
};

QTEST_MAIN(CommandEditorViewTest)
#include "command_editor_view_test.moc"
