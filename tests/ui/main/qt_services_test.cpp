// The Qt side of the core's interfaces: the "DB error" box and the user's locale.
#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "access/field.h"
#include "scope_guards.h"
#include "ui/main/qt_error_reporter.h"
#include "ui/main/qt_locale_services.h"
#include "ui_test_support.h"

using namespace tabellon;
using tabellon::testing::RestoreOnExit;

class QtServicesTest : public QObject {
    Q_OBJECT

  private slots:
    // ShowDbError waits in the box's own event loop, so the zero-delay timer is queued first; it
    // fires inside that loop, records the box's title, text, icon and button count, and accepts it
    // so the call can return before the comparisons.
    void dbErrorIsAModalCriticalBoxWithOneButton() {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failing QVERIFY here returns only from the lambda, leaving title empty, so the
            // QCOMPARE on title below is what fails the test.
            QVERIFY(box != nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = static_cast<int>(box->buttons().size());
            box->accept();
        });
        // The CR LF between the message and the path must reach the box unchanged, as the text
        // comparison checks.
        QtErrorReporter().ShowDbError("no such table: x\r\n/tmp/a.db3");
        QCOMPARE(title, QStringLiteral("DB error"));
        QCOMPARE(text, QStringLiteral("no such table: x\r\n/tmp/a.db3"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, 1);
    }

    // Each row gives a locale and what it should produce for 2024-03-07, 09:05:02, its thousands
    // and time separators, and whether "b" sorts before "C".
    void localeServicesFollowTheLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("thousands");
        QTest::addColumn<QString>("timeSeparator");
        QTest::addColumn<bool>("lowerBeforeUpper");
        // C compares by code: 'C' is 0x43 and 'b' is 0x62, so "b" sorts after "C" and the last
        // column is false; it has no thousands separator.
        QTest::newRow("C") << QLocale::c() << "2024-03-07"
                           << "09:05:02"
                           << ""
                           << ":" << false;
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "07.03.24"
                                << "09:05:02"
                                << "."
                                << ":" << true;
        // Finnish separates thousands with a no-break space, U+00A0, separates time parts with '.'
        // and pads neither hour nor day.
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
        // German and Finnish collation put "b" before "C" whatever the case.
        QCOMPARE(services.Compare("b", "C") < 0, lowerBeforeUpper);
        // Even where collation groups letters, the comparison must still tell case apart.
        QVERIFY(services.Compare("a", "A") != 0);  // case-sensitive
        QCOMPARE(services.Compare("same", "same"), 0);
    }

    // Dates and times are rendered by our own reading of the locale's patterns; whatever the
    // locale, the text must be the toolkit's, on values other than those the reading was
    // checked against.
    void ownDateAndTimePatternsWriteWhatTheToolkitWrites() {
        // With every criterion set to Any, this lists all locales the toolkit knows; the size
        // check keeps the loops from passing on a near-empty list.
        const QList<QLocale> locales = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        QVERIFY(locales.size() > 100);
        int ownDates = 0;
        int ownTimes = 0;
        for (const QLocale& locale : locales) {
            // The C locale keeps the core's own rendering (yyyy-mm-dd).
            if (locale.language() == QLocale::C) continue;
            const QtLocaleServices services(locale);
            ownDates += services.OwnDatePattern() ? 1 : 0;
            ownTimes += services.OwnTimePattern() ? 1 : 0;
            // The expected time is the long format without its time-zone field "t" and the spaces
            // before it, because FormatTime is given no zone.
            const QString timeFormat = locale.timeFormat(QLocale::LongFormat)
                                           .remove(QRegularExpression(QStringLiteral("\\s*t\\b")))
                                           .trimmed();
            // Stepping 23 days from 1998-12-20 to before 2001-03-01 gives dates across the century
            // change, in months and days not tied to the checked values.
            for (QDate date(1998, 12, 20); date < QDate(2001, 3, 1); date = date.addDays(23)) {
                QCOMPARE(QString::fromStdString(
                             services.FormatDate(date.year(), date.month(), date.day())),
                         locale.toString(date, QLocale::ShortFormat));
            }
            // Steps of 97 minutes spread over the day, and minute % 59 varies the seconds: minute
            // 97 gives 01:37:38, and 1358 gives 22:38:01.
            for (int minute = 0; minute < 24 * 60; minute += 97) {
                const QTime time(minute / 60, minute % 60, minute % 59);
                QCOMPARE(QString::fromStdString(
                             services.FormatTime(time.hour(), time.minute(), time.second())),
                         locale.toString(time, timeFormat));
            }
        }
        // The toolkit is left to render only where our reading falls short.
        QVERIFY2(ownDates > locales.size() * 9 / 10, qPrintable(QString::number(ownDates)));
        // Both counts must exceed nine tenths of the list in integer division, with the skipped C
        // locale still in the total.
        QVERIFY2(ownTimes > locales.size() * 9 / 10, qPrintable(QString::number(ownTimes)));
        // These common locales must each use the services' own patterns for both dates and times.
        for (const char* name : {"de_DE", "en_US", "fr_FR", "fi_FI", "ja_JP", "ar_EG"}) {
            const QtLocaleServices services{QLocale(QString::fromLatin1(name))};
            QVERIFY2(services.OwnDatePattern() && services.OwnTimePattern(), name);
        }
    }

    // The results text under a German locale is the one the toolkit's formats gave before.
    void resultTextUnderGermanLocale() {
        UiFixture fixture;
        fixture.data.DatabaseFile = fixture.MakeDatabase(
            "dates.db3",
            "create table t(d date, t time, s datetime, r real);"
            "insert into t values('2024-03-07', '09:05:02', '2024-03-07 23:59:58.250', 1.5);"
            "insert into t values('1999-12-31', '17:00', '2001-01-02', -2.25e-7);"
            "insert into t values('kein Datum', NULL, '2024-03-07 00:00:00', NULL);");
        const QtLocaleServices german{QLocale(QLocale::German, QLocale::Germany)};
        fixture.data.SetLocale(german);
        TextLines lines;
        fixture.data.RunCommand("SELECT * FROM t", lines);
        // Dates show as dd.MM.yy; times are padded to seconds; the datetime loses its .250; a
        // midnight time or a date alone shows only the date; text that is not a date passes
        // through; NULL is blank; reals keep '.' with an upper-case E.
        const TextLines expected = {
            "SELECT * FROM t",
            "         d |          t |                  s |          r | ",
            "-----------|------------|--------------------|------------|-",
            "  07.03.24 |   09:05:02 |  07.03.24 23:59:58 |        1.5 | ",
            "  31.12.99 |   17:00:00 |           02.01.01 |   -2.25E-7 | ",
            "kein Datum |            |           07.03.24 |            | ",
            "",
            "",
            "OK",
        };
        QCOMPARE(lines, expected);
    }
};

QTEST_MAIN(QtServicesTest)
#include "qt_services_test.moc"
