// Open transactions of the user's commands: kept through refreshes and shown, and settled by
// the question before the program leaves the database.
#include "run/command_run_fixture.h"

using namespace tabellon;
using namespace tabellon::testing;

// Start and Stop from CommandRunFixture build and tear down the main window and database around
// each test.
class OpenTransactionTest : public CommandRunFixture {
    Q_OBJECT

  private slots:
    void init() { Start(); }
    void cleanup() { Stop(); }

    void anOpenTransactionSurvivesItsRefreshAndIsShown() {
        // BEGIN leaves the transaction open after the run, and the CREATE makes the schema change
        // that sets off a tree refresh through the notifier.
        SqlWindow* sql = OpenWindow("BEGIN; CREATE TABLE x(a); INSERT INTO x VALUES(1);");
        QVERIFY(sql);
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QTRY_VERIFY(!sql->Running());
        QCOMPARE(sql->Results().Lines().back(), std::string("OK"));
        // The refresh the CREATE posts shows the new table and leaves the transaction open.
        QTRY_VERIFY(FindNode(TreeOf(*window), QStringLiteral("Tables/x")) != nullptr);
        // The refresh must not end the transaction, so it is still open once the new table shows.
        QVERIFY(fixture->data.TransactionOpen());
        QTRY_COMPARE(TransactionText(), QString(TransactionStatus::kOpenText));
        // CommittedRowsOfX reads through a separate connection, which cannot see the uncommitted
        // table and so returns -1.
        QCOMPARE(CommittedRowsOfX(), -1);

        sql->Command().SetLines({"COMMIT"});
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QTRY_VERIFY(!sql->Running());
        QTRY_COMPARE(TransactionText(), QString());
        // After COMMIT the other connection sees the table with its one row.
        QCOMPARE(CommittedRowsOfX(), 1);
        // Neither the refresh nor the COMMIT may ask how the transaction should end.
        QCOMPARE(fixture->transactionQuestions, 0);
    }

    void theQuestionOffersCommitRollBackAndCancel_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("commit") << "commitButton" << int(TransactionChoice::Commit);
        QTest::newRow("roll back") << "rollBackButton" << int(TransactionChoice::RollBack);
        QTest::newRow("cancel") << "cancelButton" << int(TransactionChoice::Cancel);
        QTest::newRow("Escape") << "" << int(TransactionChoice::Cancel);
    }

    // The answer has to be arranged before AskTransactionEnd runs, because the call waits inside
    // its modal box. An empty button name answers with Escape, which must count as Cancel.
    void theQuestionOffersCommitRollBackAndCancel() {
        QFETCH(QString, button);
        QFETCH(int, answer);
        QString text;
        AnswerMessageBox(button, text);
        // The database path is placed into the question's text as given.
        QCOMPARE(int(AskTransactionEnd(window.get(), "/data/shop.db3")), answer);
        QCOMPARE(text, QStringLiteral("A transaction is open on /data/shop.db3.\n"
                                      "Commit its changes or roll them back?"));
    }

    // rowsAfter is 1 only after a commit. Both a cancel, which the test rolls back itself, and a
    // roll back leave no table x, so the count is -1.
    void leavingTheDatabaseAsksHowTheTransactionEnds_data() {
        QTest::addColumn<bool>("byClose");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("close, cancel") << true << int(TransactionChoice::Cancel) << -1;
        QTest::newRow("close, commit") << true << int(TransactionChoice::Commit) << 1;
        QTest::newRow("close, roll back") << true << int(TransactionChoice::RollBack) << -1;
        QTest::newRow("connect, cancel") << false << int(TransactionChoice::Cancel) << -1;
        QTest::newRow("connect, commit") << false << int(TransactionChoice::Commit) << 1;
        QTest::newRow("connect, roll back") << false << int(TransactionChoice::RollBack) << -1;
    }

    void leavingTheDatabaseAsksHowTheTransactionEnds() {
        QFETCH(bool, byClose);
        QFETCH(int, answer);
        QFETCH(int, rowsAfter);
        SqlWindow* sql = OpenWindow("BEGIN; CREATE TABLE x(a); INSERT INTO x VALUES(1);");
        QVERIFY(sql);
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QTRY_VERIFY(!sql->Running());
        // The fixture supplies this answer to the question in place of a user, and counts the
        // questions and connect offers.
        fixture->transactionAnswer = static_cast<TransactionChoice>(answer);
        const int offersBefore = fixture->connectOffers;
        if (byClose) {
            // File > Exit, opened with a click and chosen by keys.
            ChooseFromMenuBar(*window, {QStringLiteral("File"), QStringLiteral("exitEntry")});
            // Exit goes ahead unless the answer was Cancel, so the window stays visible only then.
            QCOMPARE(window->isVisible(), answer == int(TransactionChoice::Cancel));
        } else {
            QTest::mouseClick(ButtonOf(*window, QStringLiteral("openDatabaseAction")),
                              Qt::LeftButton);
            // The connect offer comes only after the transaction has been settled, one more offer
            // unless cancelled.
            QCOMPARE(fixture->connectOffers,
                     offersBefore + (answer != int(TransactionChoice::Cancel) ? 1 : 0));
        }
        QCOMPARE(fixture->transactionQuestions, 1);
        const bool cancelled = answer == int(TransactionChoice::Cancel);
        QCOMPARE(fixture->data.TransactionOpen(), cancelled);
        // A cancelled question leaves the transaction open, so the test rolls it back itself. That
        // is why the count below expects -1 for cancel.
        if (cancelled) QVERIFY(fixture->data.EndTransaction(TransactionChoice::RollBack));
        QCOMPARE(CommittedRowsOfX(), rowsAfter);
    }
};

QTEST_MAIN(OpenTransactionTest)
#include "open_transaction_test.moc"
