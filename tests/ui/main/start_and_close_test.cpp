// A database named at start, and closing on a termination signal.
#include <signal.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "services/settings/ini_file.h"
#include "services/settings/settings.h"
#include "ui/main/close_on_signal.h"
#include "ui/main/qt_main_notifier.h"
#include "ui/main/main_window.h"
#include "ui/main/qt_error_reporter.h"
#include "ui/qt_text.h"
#include "ui_test_support.h"

using namespace tabellon;

class StartAndCloseTest : public QObject {
    Q_OBJECT

  private slots:
    void aStartDatabaseTakesTheConnectDialogsPlace() {
        UiFixture fixture;
        const std::string path = fixture.MakeDatabase("given [one].db3", "CREATE TABLE t (a);");
        auto window = fixture.MakeWindow();
        window->SetStartDatabase(path);
        window->show();
        // The start database is opened only after show, so the check polls the event loop until
        // table t appears.
        QTRY_VERIFY(FindNode(TreeOf(*window), "Tables/t") != nullptr);
        QCOMPARE(fixture.connectOffers, 0);
        QVERIFY(fixture.reporter.messages.empty());
        QCOMPARE(fixture.data.DatabaseFile, path);
        // The tree was filled, yet no connection is left open afterwards.
        QVERIFY(!fixture.data.Connected());
        QCOMPARE(ReadRecent(fixture.IniPath()), std::vector<std::string>{path});

        // Only the start uses it: the connect button offers the dialog again.
        QTest::mouseClick(ToolButton(*window, "openDatabaseAction"), Qt::LeftButton);
        // The start path is used once; a later click on the connect button offers the dialog.
        QCOMPARE(fixture.connectOffers, 1);
    }

    void aStartPathThatIsNoDatabaseShowsTheErrorThenTheDialog() {
        UiFixture fixture;
        const std::string text = fixture.Path("notes.db3");
        // The file is long enough to be read as a database header, so opening it fails with "file
        // is not a database".
        std::ofstream(text) << "plain text, long enough to fill the header of a database page\n";
        const std::string earlier = fixture.MakeDatabase("earlier.db3", "CREATE TABLE e (a);");
        auto window = fixture.MakeWindow();
        fixture.data.DatabaseFile = earlier;
        window->SetStartDatabase(text);
        window->show();
        // The error is reported first, then the dialog is offered exactly once.
        QTRY_COMPARE(fixture.connectOffers, 1);
        QCOMPARE(fixture.reporter.messages.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(fixture.reporter.messages[0])
                    .startsWith(QStringLiteral("file is not a database\r\n") + ToQt(text)));
        // The dialog opens on the database it would have offered anyway.
        QTRY_VERIFY(FindNode(TreeOf(*window), "Tables/e") != nullptr);
        // The failed path replaces neither the earlier database nor any recent entry.
        QCOMPARE(fixture.data.DatabaseFile, earlier);
        QVERIFY(ReadRecent(fixture.IniPath()).empty());
    }

    void aTerminationSignalClosesLikeTheUserAndWritesTheSettings() {
        UiFixture fixture;
        // The old SIGTERM disposition is saved so the end of the test can check that
        // CloseOnSignal's destructor puts it back.
        struct sigaction before = {};
        ::sigaction(SIGTERM, nullptr, &before);
        {
            const CloseOnSignal closer;
            auto window = fixture.MakeWindow();
            // Declining the dialog leaves the window open with no database.
            fixture.connectAnswer = false;
            window->show();
            QTRY_COMPARE(fixture.connectOffers, 1);
            // This is set after the dialog, so the settings written on close must carry it.
            fixture.data.DatabaseFile = "/data/kept.db3";
            ::raise(SIGTERM);
            // raise only reaches the handler; the close itself happens later in the event loop,
            // hence the polling.
            QTRY_VERIFY(!window->isVisible());
            IniFile ini(fixture.IniPath());
            QCOMPARE(ini.ReadString("SERVER", "DATABASE", ""), std::string("/data/kept.db3"));
            QCOMPARE(ini.ReadInteger("SIZE", "WIDTH", 0), window->width());
        }
        struct sigaction after = {};
        ::sigaction(SIGTERM, nullptr, &after);
        QVERIFY(after.sa_handler == before.sa_handler);
    }

    // A termination request while the start-up's "DB error" box waits ends the run: the box and
    // the window close, and no connect dialog follows.
    void aTerminationSignalDuringTheStartErrorBoxEndsTheRun() {
        UiFixture fixture;
        // A real error reporter is used, so an actual "DB error" box appears for the signal to
        // interrupt.
        QtErrorReporter boxes;
        fixture.data.SetReporter(boxes);
        fixture.connectAnswer = false;
        const std::string text = fixture.Path("notes.db3");
        std::ofstream(text) << "plain text, long enough to fill the header of a database page\n";
        int ended = 0;
        QString boxTitle;
        {
            const CloseOnSignal closer([&ended] { ++ended; });
            auto window = fixture.MakeWindow();
            window->SetStartDatabase(text);
            // While the modal box is shown, note its title and raise SIGTERM from inside its loop.
            WhenModal([&boxTitle](QWidget* modal) {
                boxTitle = modal->windowTitle();
                ::raise(SIGTERM);
            });
            window->show();
            QTRY_COMPARE(ended, 1);
            QCOMPARE(boxTitle, QStringLiteral("DB error"));
            QVERIFY(!window->isVisible());
            // Both the box and the window must be gone, with no modal left.
            QVERIFY(QApplication::activeModalWidget() == nullptr);
            // The rest of the start does not open a dialog for a program that ends.
            QTest::qWait(50);
            QCOMPARE(fixture.connectOffers, 0);
        }
        // boxes is destroyed before fixture because it was declared later, so the data is pointed
        // back at the fixture's reporter first.
        fixture.data.SetReporter(fixture.reporter);
    }

    // A refresh posted before the close and delivered after it is not run: the closed window
    // neither reconnects nor fills its tree again.
    void aRefreshArrivingAfterTheCloseIsNotRun() {
        UiFixture fixture;
        auto window = fixture.MakeWindow();
        fixture.data.DatabaseFile = fixture.MakeDatabase("r.db3", "CREATE TABLE t (a);");
        window->show();
        QTRY_VERIFY(FindNode(TreeOf(*window), "Tables/t") != nullptr);
        QVERIFY(window->close());
        // Closing empties the tree, which gives a baseline for checking that the refresh leaves it
        // empty.
        QCOMPARE(TreeOf(*window).topLevelItemCount(), 0);
        const int offers = fixture.connectOffers;
        QtMainNotifier(*window).SchemaChanged(SchemaChange::Create);
        // Delivering only the window's queued meta-calls runs the posted refresh now, after the
        // close.
        QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
        QCOMPARE(TreeOf(*window).topLevelItemCount(), 0);
        QVERIFY(!fixture.data.Connected());
        QCOMPARE(fixture.connectOffers, offers);
    }

  private:
    // Finds the tool button showing the named action, or nullptr when none does.
    static QToolButton* ToolButton(MainWindow& window, const char* action) {
        for (auto* button : window.findChildren<QToolButton*>()) {
            QAction* shown = button->defaultAction();
            if (shown != nullptr && shown->objectName() == QLatin1String(action)) return button;
        }
        return nullptr;
    }
};

QTEST_MAIN(StartAndCloseTest)
#include "start_and_close_test.moc"
