// The Qt side of the core's interfaces: the "DB error" box and the user's locale.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "ui/main/qt_error_reporter.h"
#include "ui/main/qt_locale_services.h"

using namespace tabellon;

// Checks the two Qt services from the outside: the error box by catching it while it is open, the
// locale service by feeding it fixed values under three locales.
class QtServicesTest : public QObject {
    Q_OBJECT

  private slots:
    // ShowDbError does not return until its box is closed, so the checks run from inside the box's
    // event loop and only the captured values are compared afterwards.
    void dbErrorIsAModalCriticalBoxWithOneButton() {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        // A zero-delay single shot fires once the box's modal loop is running. If no box shows,
        // the QVERIFY only leaves the lambda, the title stays empty and the comparison below
        // fails.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = static_cast<int>(box->buttons().size());
            // Accepting ends the modal loop, so ShowDbError can return.
            box->accept();
        });
        QtErrorReporter().ShowDbError("no such table: x\r\n/tmp/a.db3");
        QCOMPARE(title, QStringLiteral("DB error"));
        // The message reaches the box unchanged, including its CR LF line break.
        QCOMPARE(text, QStringLiteral("no such table: x\r\n/tmp/a.db3"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, 1);
    }

    void localeServicesFollowTheLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("thousands");
        QTest::addColumn<QString>("timeSeparator");
        QTest::addColumn<bool>("lowerBeforeUpper");
        // The C locale has no thousands separator, and its dates are ISO-style.
        QTest::newRow("C") << QLocale::c() << "2024-03-07"
                           << "09:05:02"
                           << ""
                           << ":" << false;
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "07.03.24"
                                << "09:05:02"
                                << "."
                                << ":" << true;
        // Finnish uses "." between the time's parts and drops the hour's leading zero, so 9:05:02
        // reads "9.05.02".
        QTest::newRow("Finnish") << QLocale(QLocale::Finnish, QLocale::Finland) << "7.3.2024"
                                 << "9.05.02" << QString(QChar(0xA0)) << "." << true;
    }
    void localeServicesFollowTheLocale() {
        QFETCH(QLocale, locale);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, thousands);
        QFETCH(QString, timeSeparator);
        QFETCH(bool, lowerBeforeUpper);
        const QtLocaleServices services(locale);
        QCOMPARE(QString::fromStdString(services.FormatDate(2024, 3, 7)), date);
        QCOMPARE(QString::fromStdString(services.FormatTime(9, 5, 2)), time);
        QCOMPARE(QString::fromStdString(services.ThousandsSeparator()), thousands);
        QCOMPARE(QString::fromStdString(services.TimeSeparator()), timeSeparator);
        // In the C locale's byte order "C" sorts before "b", giving false; the German and Finnish
        // collations put b before C, giving true.
        QCOMPARE(services.Compare("b", "C") < 0, lowerBeforeUpper);
        QVERIFY(services.Compare("a", "A") != 0);  // case-sensitive
        QCOMPARE(services.Compare("same", "same"), 0);
    }
};

QTEST_MAIN(QtServicesTest)
#include "qt_services_test.moc"
