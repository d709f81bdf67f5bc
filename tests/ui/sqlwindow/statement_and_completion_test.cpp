// The command editor against the database: Ctrl+Return runs the selection or the statement
// under the caret, and completion offers the catalogue's tables and columns.
#include "run/command_run_fixture.h"

using namespace tabellon;
using namespace tabellon::testing;

class StatementAndCompletionTest : public CommandRunFixture {
    Q_OBJECT

  private slots:
    void init() { Start(); }
    void cleanup() { Stop(); }

    void ctrlReturnRunsTheSelectionOrTheStatementUnderTheCaret() {
        SqlWindow* sql =
            OpenWindow("SELECT 'first' AS a;\nSELECT 'second' AS b;\nSELECT 'third' AS c");
        QVERIFY(sql);
        QWidget* editor = Focus(sql->Command());
        // The caret in the middle line: just that statement runs.
        QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Down);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(!sql->Running());
        QCOMPARE(sql->Results().Lines().size(), std::size_t{7});
        QVERIFY(ToQt(sql->Results().Lines()[3]).startsWith(QStringLiteral("second ")));
        // A selection runs as it is, whatever statement the caret is in.
        QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 18; ++i) QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(sql->Command().selectedText(), QStringLiteral("SELECT 'first' AS "));
        QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(editor, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        QTRY_VERIFY(!sql->Running());
        QVERIFY(ToQt(sql->Results().Lines()[3]).startsWith(QStringLiteral("first ")));
        // The editor's text is left as it was: the chord is not a line break.
        QCOMPARE(sql->Command().lines(), 3);
    }

    void completionOffersTablesAndColumnsOfTheDatabase() {
        SqlWindow* sql = OpenWindow("");
        QVERIFY(sql);
        sql->Command().ClearAll();
        QTRY_VERIFY(sql->Command().CompletionReady());
        QWidget* editor = Focus(sql->Command());
        TypeAndComplete(editor, sql->Command(), "select ci", Qt::Key_Return);
        TypeAndComplete(editor, sql->Command(), " from cust", Qt::Key_Tab);
        QCOMPARE(sql->Command().text(), QStringLiteral("select city from customer"));

        // A table made later is offered once the tree has been rebuilt.
        sql->Command().ClearAll();
        sql->Command().SetLines({"CREATE TABLE warehouse (aisle INTEGER)"});
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QTRY_VERIFY(FindNode(TreeOf(*window), QStringLiteral("Tables/warehouse")) != nullptr);
        sql->Command().ClearAll();
        QTRY_VERIFY(sql->Command().CompletionReady());
        editor = Focus(sql->Command());
        TypeAndComplete(editor, sql->Command(), "select aisl", Qt::Key_Tab);
        TypeAndComplete(editor, sql->Command(), " from wareh", Qt::Key_Tab);
        QCOMPARE(sql->Command().text(), QStringLiteral("select aisle from warehouse"));
    }

    // The database the program ships with, read in after a refresh.
    void completionOffersATableAndAColumnOfTheSampleDatabase() {
        const QString sample = QCoreApplication::applicationDirPath() + "/sample.db3";
        if (!QFile::exists(sample)) QSKIP("the build puts no sample database beside the tests");
        const std::string copy = fixture->Path("sample.db3");
        QVERIFY(QFile::copy(sample, ToQt(copy)));
        fixture->data.Disconnect();
        fixture->data.DatabaseFile = copy;
        SqlWindow* sql = OpenWindow("");
        QVERIFY(sql);
        QTest::mouseClick(ButtonOf(*window, QStringLiteral("refreshAction")), Qt::LeftButton);
        QTRY_VERIFY(FindNode(TreeOf(*window), QStringLiteral("Tables/items")) != nullptr);
        sql->Command().ClearAll();
        QTRY_VERIFY(sql->Command().CompletionReady());
        QWidget* editor = Focus(sql->Command());
        TypeAndComplete(editor, sql->Command(), "select quant", Qt::Key_Tab);
        TypeAndComplete(editor, sql->Command(), " from ite", Qt::Key_Tab);
        QCOMPARE(sql->Command().text(), QStringLiteral("select quantity from items"));
    }
};

QTEST_MAIN(StatementAndCompletionTest)
#include "statement_and_completion_test.moc"
