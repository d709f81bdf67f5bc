// Coloured runs of one line land on the right QString positions whatever the bytes before them.
#include "ui/sqlwindow/sql_line_colours.h"

#include <QTest>

using namespace tabellon;

class SqlLineColoursTest : public QObject {
    Q_OBJECT

  private slots:
    void runsMapToTheCharactersOfTheLine_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("coloured");
        QTest::newRow("ASCII") << QByteArray("select 1 from t -- x")
                               << QStringList{"select", "1", "from", "-- x"};
        QTest::newRow("two-byte letters") << QByteArray("select 'äö' as größe from t")
                                          << QStringList{"select", "'äö'", "as", "from"};
        // Characters outside the basic plane take two QString positions for four bytes.
        QTest::newRow("surrogate pairs")
            << QByteArray("select '\xF0\x9F\x98\x80' \xF0\x9F\x98\x80 from \"\xF0\x9F\x98\x80\"")
            << QStringList{"select", "'\xF0\x9F\x98\x80'", "from", "\"\xF0\x9F\x98\x80\""};
        // Malformed bytes decode to replacement characters; the runs after them still fit.
        QTest::newRow("malformed bytes")
            << QByteArray("select '\xE2\x82' \xFF\xC3, \xE2\x82\"n\" from 1")
            << QStringList{"select", QString::fromUtf8("'\xE2\x82'"), "\"n\"", "from", "1"};
    }
    void runsMapToTheCharactersOfTheLine() {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, coloured);
        const QString text = QString::fromUtf8(line);
        QStringList actual;
        for (const ColouredRun& run : ColourSqlLine(
                 std::string_view(line.constData(), static_cast<std::size_t>(line.size()))))
            actual << text.mid(run.start, run.length);
        QCOMPARE(actual, coloured);
    }
};

QTEST_MAIN(SqlLineColoursTest)
#include "sql_line_colours_test.moc"
