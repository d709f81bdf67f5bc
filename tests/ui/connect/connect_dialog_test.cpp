/*
 * Drives the connect dialog through Qt Test the way a user would: it types into fields, clicks
 * buttons and menu items, and presses access keys, then checks the DataModule and the settings
 * file. Before each test, init builds a fresh temporary folder, settings path, reporter and
 * DataModule, and cleanup tears them down in order. Open installs an error box that collects
 * program errors instead of showing them. The recent list is checked by reading the RECENT section
 * of the settings file directly, so each check sees what the dialog actually wrote to disk.
 */
#include "ui/connect/connect_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "access/db_key.h"
#include "file_bytes.h"
#include "services/data/data_module.h"
#include "services/settings/ini_file.h"
#include "ui/connect/file_name_edit.h"
#include "ui/connect/link_label.h"
#include "ui_test_support.h"

namespace tabellon {
namespace {

// Receives the addresses handed to the desktop shell.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    // Addresses in the order they arrived, so the test can compare the web link and the mail link
    // as one ordered list.
    QList<QUrl> opened;
  public slots:
    // Qt calls this slot by its name, which must stay "open" to match the name passed to
    // setUrlHandler.
    void open(const QUrl& url) { opened << url; }
};

std::string ToStd(const QString& text) {
    return text.toStdString();
}

// Gives a separator as "-" so a whole menu layout compares against one list. Captions keep the
// doubled "&&" that Qt uses as the escape for a literal ampersand.
QStringList Captions(const QMenu* menu) {
    QStringList captions;
    for (const QAction* item : menu->actions()) {
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    return captions;
}

// Returns the first action whose text matches exactly, or nullptr. The caption must be given in
// its escaped menu form.
QAction* Item(const QMenu* menu, const QString& caption) {
    for (QAction* item : menu->actions()) {
        if (item->text() == caption) return item;
    }
    return nullptr;
}

// A missing item fails the test and returns from this helper. The menu must be exposed before
// actionGeometry gives usable coordinates, and processEvents lets the triggered slots run before
// the caller checks anything.
void ClickItem(QMenu* menu, const QString& caption) {
    QAction* item = Item(menu, caption);
    QVERIFY2(item, qPrintable(caption));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QCoreApplication::processEvents();
}

// Clears first so the typed text replaces the old value. keyClicks sends real key events, so the
// edit reacts as it would to a user.
void TypeInto(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

}  // namespace

class ConnectDialogTest : public QObject {
    Q_OBJECT

  private:
    // Every file a test makes lives in the per-test temporary folder, which cleanup removes.
    QString PathOf(const QString& name) const { return dir_->filePath(name); }
    // Creates the file empty, or truncates it if it exists, and returns its path. The file closes
    // when it goes out of scope.
    QString Touch(const QString& name) const {
        QFile file(PathOf(name));
        file.open(QIODevice::WriteOnly);
        return file.fileName();
    }
    // Same as Touch but with content, used for a file that exists yet is not a database.
    QString WriteText(const QString& name, const QByteArray& bytes) const {
        QFile file(PathOf(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
    // Each call builds a fresh IniFile over iniPath_, so reads see what the dialog has written so
    // far.
    IniFile Settings() const { return IniFile(iniPath_, {"RECENT"}); }
    std::vector<std::string> Recent() const { return Settings().ReadSection("RECENT"); }
    // Writes each path as a key with value 0, in the given order. Opening the dialog is expected
    // to renumber them 1, 2, 3… in that order.
    void SetRecent(const QStringList& paths) {
        IniFile ini = Settings();
        for (const QString& path : paths) ini.WriteInteger("RECENT", ToStd(path), 0);
    }

    // Error messages go into programErrors_ instead of a message box, so tests can assert on them.
    // Waiting for exposure makes visibility, focus and geometry checks meaningful. If the dialog
    // never appears, qFatal aborts the whole run.
    std::unique_ptr<ConnectDialog> Open() {
        auto dialog = std::make_unique<ConnectDialog>(nullptr, *data_, iniPath_);
        dialog->SetErrorBox([this](const QString& message) { programErrors_ << message; });
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get())) qFatal("dialog not shown");
        return dialog;
    }
    // Returns the line edit inside the named FileNameEdit. A wrong name gives a null child and
    // crashes.
    static QLineEdit* Field(ConnectDialog& dialog, const char* name) {
        return dialog.findChild<FileNameEdit*>(name)->Edit();
    }
    static QMenu* RecentMenu(ConnectDialog& dialog) {
        return dialog.findChild<QMenu*>("recentFilesMenu");
    }
    static void ClickButton(ConnectDialog& dialog, const char* name) {
        QTest::mouseClick(dialog.findChild<QAbstractButton*>(name), Qt::LeftButton);
    }

    // Reassigned by init for each test, and reset by cleanup after data_.
    std::unique_ptr<TempDir> dir_;
    // Normally inside dir_. One test points it at a folder that does not exist.
    std::string iniPath_;
    // Collects the DataModule's messages. data_ holds a reference to it, so it must outlive data_.
    RecordingReporter reporter_;
    std::unique_ptr<DataModule> data_;
    QStringList programErrors_;

  private slots:
    // Runs before every test slot. The plain SQLite library is the default driver, so Open shows
    // it unless a test changes it.
    void init() {
        dir_ = std::make_unique<TempDir>();
        iniPath_ = ToStd(PathOf("tabellon.ini"));
        reporter_.messages.clear();
        programErrors_.clear();
        data_ = std::make_unique<DataModule>(reporter_);
        data_->DriverLibrary = "libsqlite3.so.0";
    }
    // data_ goes first so any connection is closed before the folder and its database files are
    // removed.
    void cleanup() {
        data_.reset();
        dir_.reset();
    }

    // Recent is written as second, a missing path, first. The menu shows only existing files, so
    // it reads second, first. The current database is checked. The settings still hold all three
    // paths, renumbered 1, 2, 3 in written order.
    void opening_showsTheSettingsAndRenumbersRecentInOrder() {
        const QString first = Touch("first.db3");
        const QString second = Touch("second.db3");
        SetRecent({second, "/gone/missing.db3", first});
        data_->DatabaseFile = ToStd(first);
        data_->UserCollate = "DOS850";

        auto dialog = Open();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Connect to database"));
        QCOMPARE(dialog->size(), QSize(472, 293));
        QCOMPARE(Field(*dialog, "databaseFileEdit")->text(), first);
        QCOMPARE(Field(*dialog, "driverLibraryEdit")->text(), QStringLiteral("libsqlite3.so.0"));
        auto* collation = dialog->findChild<QComboBox*>("collationCombo");
        QCOMPARE(collation->currentText(), QStringLiteral("DOS850"));
        QCOMPARE(collation->count(), 25);
        QCOMPARE(collation->itemText(0), QStringLiteral("ASCII"));
        QCOMPARE(collation->itemText(24), QStringLiteral("DOS869"));
        QVERIFY(!dialog->findChild<QCheckBox*>("createIfMissingCheck")->isChecked());

        QMenu* menu = RecentMenu(*dialog);
        QCOMPARE(Captions(menu), (QStringList{second, first, "-", "Clear"}));
        QVERIFY(Item(menu, first)->isChecked());
        QVERIFY(!Item(menu, second)->isChecked());

        // The missing path is hidden from the menu but not dropped from the settings.
        const std::vector<std::string> kept = {ToStd(second), "/gone/missing.db3", ToStd(first)};
        QCOMPARE(Recent(), kept);
        for (int i = 0; i < 3; ++i) QCOMPARE(Settings().ReadInteger("RECENT", kept[i], -1), i + 1);
    }

    // After connecting, the new path is appended with 0. The next opening renumbers, giving old=1
    // and created=2.
    void connect_createsTheFileWhenTickedAndKeepsRecentOrder() {
        const QString old = Touch("old.db3");
        const QString created = PathOf("new database.db3");
        SetRecent({old});

        auto dialog = Open();
        TypeInto(Field(*dialog, "databaseFileEdit"), created);
        QTest::mouseClick(dialog->findChild<QCheckBox*>("createIfMissingCheck"), Qt::LeftButton);
        ClickButton(*dialog, "connectButton");
        QCOMPARE(dialog->result(), kConnectOk);
        QVERIFY(!dialog->isVisible());
        QVERIFY(QFile::exists(created));
        QCOMPARE(data_->DatabaseFile, ToStd(created));
        QVERIFY(data_->Connected());
        QVERIFY(data_->CreatesIfMissing());
        // The created file joins the end of the list and keeps 0 until the dialog is opened again.
        QCOMPARE(Recent(), (std::vector<std::string>{ToStd(old), ToStd(created)}));
        QCOMPARE(Settings().ReadInteger("RECENT", ToStd(created), -1), 0);

        // Connecting a listed file again leaves the list as it is; the next opening renumbers.
        dialog = Open();
        TypeInto(Field(*dialog, "databaseFileEdit"), old);
        ClickButton(*dialog, "connectButton");
        QCOMPARE(dialog->result(), kConnectOk);
        QVERIFY(!data_->CreatesIfMissing());
        QVERIFY(reporter_.messages.empty());
        dialog = Open();
        QCOMPARE(Captions(RecentMenu(*dialog)), (QStringList{old, created, "-", "Clear"}));
        QCOMPARE(Settings().ReadInteger("RECENT", ToStd(old), -1), 1);
        QCOMPARE(Settings().ReadInteger("RECENT", ToStd(created), -1), 2);
    }

    // Four inputs that fail in different ways. After each, only DatabaseFile returns to
    // "/previous.db3". The driver, collation and create flag keep what was typed, and nothing
    // connects.
    void failedConnect_restoresTheDatabaseFileOnly() {
        const struct {
            const char* name;
            QString database;
            QString driver;
            bool tick;
            bool reported;
            QString messageStart;
        } cases[] = {
            {"blank field", "   ", "libsqlite3.so.0", true, false, {}},
            {"missing file, box clear", PathOf("missing.db3"), "libsqlite3.so.0", false, true,
             "Database " + PathOf("missing.db3") + " does not exist"},
            {"driver not loadable", Touch("there.db3"), PathOf("libnothing.so"), true, true,
             "Could not load SQLite library\r\nDriver library: " + PathOf("libnothing.so") +
                 "\r\ncannot open shared object file: No such file or directory\r\n"},
            {"not a database", WriteText("notes.db3", QByteArray(300, 'x')), "libsqlite3.so.0",
             false, true, "file is not a database\r\n"},
        };
        // A blank field (three spaces) fails without any report. The other three cases report
        // exactly one message.
        for (const auto& c : cases) {
            reporter_.messages.clear();
            // Gives every case the same known previous value to be restored.
            data_->DatabaseFile = "/previous.db3";
            auto dialog = Open();
            TypeInto(Field(*dialog, "databaseFileEdit"), c.database);
            TypeInto(Field(*dialog, "driverLibraryEdit"), c.driver);
            // The collation combo is editable, so a name can be typed straight into its line edit.
            TypeInto(dialog->findChild<QComboBox*>("collationCombo")->lineEdit(), "WIN1252");
            if (c.tick)
                QTest::mouseClick(dialog->findChild<QCheckBox*>("createIfMissingCheck"),
                                  Qt::LeftButton);
            ClickButton(*dialog, "connectButton");

            // A failed connect leaves the dialog open.
            QVERIFY2(dialog->isVisible(), c.name);
            QCOMPARE(data_->DatabaseFile, std::string("/previous.db3"));
            QCOMPARE(data_->DriverLibrary, ToStd(c.driver));
            QCOMPARE(data_->UserCollate, std::string("WIN1252"));
            QCOMPARE(data_->CreatesIfMissing(), c.tick);
            QVERIFY(!data_->Connected());
            QCOMPARE(reporter_.messages.size(), std::size_t(c.reported ? 1 : 0));
            if (c.reported) {
                const QString message = QString::fromStdString(reporter_.messages[0]);
                // The database file is named once.
                QVERIFY2(message.startsWith(c.messageStart) && message.count(c.database) == 1,
                         qPrintable(message));
            }
            // Holds for every case: with the box clear, a missing file must not be created.
            QVERIFY2(!QFile::exists(PathOf("missing.db3")), c.name);
            // Escape rejects the dialog. No connect succeeded, so the recent list stays empty.
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
            QCOMPARE(dialog->result(), kConnectCancel);
            QVERIFY(Recent().empty());
        }
    }

    // With SQLCipher as the driver the dialog asks for the key, hidden as it is typed; the key
    // opens the file, a wrong one is refused with a clear message, and the settings file and
    // recent list never hold it.
    void cipherDriver_asksForTheKeyAndKeepsItOutOfTheSettings() {
        // DriverTakesKey checks whether that library can take a key. Without it, the test is
        // skipped.
        if (!DriverTakesKey("libsqlcipher.so.0")) QSKIP("libsqlcipher0 is not installed");
        const QString database = PathOf("secret.db3");
        const QString secret = QStringLiteral("Geheim 42!");
        auto dialog = Open();
        // The key field stays hidden until the driver field names the cipher library.
        auto* key = dialog->findChild<QLineEdit*>("key");
        QVERIFY(!key->isVisible());
        TypeInto(Field(*dialog, "driverLibraryEdit"), "libsqlcipher.so.0");
        QVERIFY(key->isVisible());
        QCOMPARE(key->echoMode(), QLineEdit::Password);
        TypeInto(Field(*dialog, "databaseFileEdit"), database);
        QTest::mouseClick(dialog->findChild<QCheckBox*>("createIfMissingCheck"), Qt::LeftButton);
        // Alt+K moves the focus into the key field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), key);
        QTest::keyClicks(key, secret);
        ClickButton(*dialog, "connectButton");
        QCOMPARE(dialog->result(), kConnectOk);
        QVERIFY(data_->Connected());
        // Writes content so the file holds real data. Disconnect then closes it before the bytes
        // are read.
        data_->Connection().ExecStatements("CREATE TABLE t (a); INSERT INTO t VALUES ('hidden');");
        QVERIFY(data_->Disconnect());
        const std::string bytes = testing::ReadBytes(ToStd(database));
        // A plain SQLite file begins with this header, so its absence shows the file was
        // encrypted.
        QVERIFY(!bytes.starts_with("SQLite format 3"));
        QCOMPARE(Recent(), (std::vector<std::string>{ToStd(database)}));
        // The secret's bytes must appear nowhere in the settings file.
        QVERIFY(testing::ReadBytes(iniPath_).find(ToStd(secret)) == std::string::npos);

        // A wrong key: the dialog stays, says so, and nothing is connected.
        dialog = Open();
        // The cipher driver was remembered from the previous connect.
        QCOMPARE(Field(*dialog, "driverLibraryEdit")->text(), QStringLiteral("libsqlcipher.so.0"));
        TypeInto(Field(*dialog, "databaseFileEdit"), database);
        // Differs from the real key only in the case of its first letter.
        TypeInto(dialog->findChild<QLineEdit*>("key"), "geheim 42!");
        ClickButton(*dialog, "connectButton");
        QVERIFY(dialog->isVisible());
        QVERIFY(!data_->Connected());
        QCOMPARE(reporter_.messages,
                 (std::vector<std::string>{"wrong key or not a database\r\n" + ToStd(database)}));

        // A plain driver asks for no key and hands none over (with one it would be refused as
        // lacking sqlite3_key).
        TypeInto(Field(*dialog, "driverLibraryEdit"), "libsqlite3.so.0");
        // Switching back to the plain library hides the key field again.
        QVERIFY(!dialog->findChild<QLineEdit*>("key")->isVisible());
        reporter_.messages.clear();
        ClickButton(*dialog, "connectButton");
        QCOMPARE(reporter_.messages,
                 (std::vector<std::string>{"file is not a database\r\n" + ToStd(database)}));
    }

    // The file "a&b.db3" shows as "a&&b.db3" because a single & would mark an access key. Picking
    // it puts the unescaped path in the field and moves the check mark. DatabaseFile changes only
    // on connect.
    void recentMenu_picksClearsAndOpensOnTheDialog() {
        const QString first = Touch("first.db3");
        const QString second = Touch("a&b.db3");
        SetRecent({first, second});
        data_->DatabaseFile = ToStd(first);
        auto dialog = Open();
        QMenu* menu = RecentMenu(*dialog);
        QCOMPARE(Captions(menu), (QStringList{first, PathOf("a&&b.db3"), "-", "Clear"}));

        // The tool button pops up the same menu object that RecentMenu finds.
        QTest::mouseClick(dialog->findChild<QToolButton*>("recentFilesButton"), Qt::LeftButton);
        QVERIFY(menu->isVisible());
        ClickItem(menu, PathOf("a&&b.db3"));
        QCOMPARE(Field(*dialog, "databaseFileEdit")->text(), second);
        QVERIFY(Item(menu, PathOf("a&&b.db3"))->isChecked());
        QVERIFY(!Item(menu, first)->isChecked());
        QCOMPARE(data_->DatabaseFile, ToStd(first));

        // A right click outside the text fields opens the same menu.
        QLabel* label = dialog->findChild<QLabel*>();
        // A mouse context-menu event aimed at a label, with matching local and global positions.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(2, 2),
                                     label->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(label, &rightClick);
        QVERIFY(menu->isVisible());
        ClickItem(menu, "Clear");
        // Pending deferred deletions are run now, so the captions are read after Clear has taken
        // effect.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Captions(menu), (QStringList{"-", "Clear"}));
        QVERIFY(Recent().empty());
    }

    // Alt with a label's key moves the focus into its field; the check box's key ticks it.
    void accessKeys_reachEveryField() {
        // Each Alt key goes to whichever widget holds the focus, so the cases chain in table
        // order.
        auto dialog = Open();
        QWidget* const database = Field(*dialog, "databaseFileEdit");
        QWidget* const driver = Field(*dialog, "driverLibraryEdit");
        QWidget* const collation = dialog->findChild<QComboBox*>("collationCombo");
        const struct {
            Qt::Key key;
            QWidget* focused;
        } cases[] = {
            {Qt::Key_L, driver},
            {Qt::Key_U, collation},
            {Qt::Key_D, database},
        };
        // Order L, U, D: each step starts from the field the previous step focused.
        for (const auto& c : cases) {
            QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), c.focused);
        }
        auto* check = dialog->findChild<QCheckBox*>("createIfMissingCheck");
        QVERIFY(!check->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(check->isChecked());  // the button shows itself pressed for a moment first
    }

    // Hundreds of recent databases: the menu fits the screen and scrolls down to "Clear".
    void recentMenu_ofHundredsOfEntriesScrollsToClear() {
        // 300 empty files, all existing, so every one is listed in the menu.
        QStringList paths;
        for (int i = 0; i < 300; ++i) paths << Touch(QStringLiteral("db%1.db3").arg(i));
        SetRecent(paths);
        auto dialog = Open();
        QMenu* menu = RecentMenu(*dialog);
        QTest::mouseClick(dialog->findChild<QToolButton*>("recentFilesButton"), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QRect screen = menu->screen()->availableGeometry();
        QVERIFY2(menu->height() <= screen.height(), qPrintable(QString::number(menu->height())));
        QAction* clear = Item(menu, "Clear");
        // With this many entries, Clear starts outside the visible part of the menu.
        QVERIFY(!menu->rect().contains(menu->actionGeometry(clear)));
        // End selects the last item, which should scroll it into view. QTRY waits for the
        // scrolling to finish.
        QTest::keyClick(menu, Qt::Key_End);
        QTRY_VERIFY(menu->rect().contains(menu->actionGeometry(clear)));
        // Clicks Clear at its scrolled position and flushes deferred deletions before checking the
        // settings.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(clear).center());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(Recent().empty());
    }

    void links_openTheWebAddressAndTheMailAddress() {
        UrlRecorder recorder;
        // Both handlers catch the link clicks, so no browser or mail program is started.
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        QDesktopServices::setUrlHandler("mailto", &recorder, "open");
        auto dialog = Open();
        QTest::mouseClick(dialog->findChild<LinkLabel*>("webLink"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<LinkLabel*>("mailLink"), Qt::LeftButton);
        // The handlers are removed before the comparison, because a failed QCOMPARE returns early
        // and the local recorder would be left registered.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("mailto");
        QCOMPARE(recorder.opened, (QList<QUrl>{QUrl("https://tabellon.example"),
                                               QUrl("mailto:info@tabellon.example")}));
    }

    // For each field, its browse button must open a file dialog with that field's title and
    // filters. The name entered in that dialog must end up in the field.
    void browse_usesTheTitleAndFilterOfEachField() {
        const struct {
            const char* field;
            QString title;
            QStringList filters;
            QString chosen;
        } cases[] = {
            {"databaseFileEdit",
             "Select database file",
             {"database files (*.db3,*.db,*.sdb,*.ddb,*.sqlite,*.sqlite3) "
              "(*.db3 *.db *.sdb *.ddb *.sqlite *.sqlite3)",
              "All files (*.*) (*)"},
             PathOf("to be made.db3")},
            {"driverLibraryEdit",
             "Select DLL driver",
             {"SQLite library (libsqlite3.so*) (libsqlite3.so*)", "Any library (*.so*) (*.so*)",
              "Any file (*) (*)"},
             Touch("libsqlite3.so.9")},
        };
        // Empty fields: a name to preselect would be applied by the file dialog later on.
        data_->DriverLibrary.clear();
        auto dialog = Open();
        for (const auto& c : cases) {
            QString title;
            QStringList filters;
            // The callback gets the modal widget. Anything that is not a file dialog is closed, so
            // the test cannot hang on it.
            WhenModal([&](QWidget* modal) {
                auto* files = qobject_cast<QFileDialog*>(modal);
                if (!files) {
                    modal->close();
                    return;
                }
                title = files->windowTitle();
                filters = files->nameFilters();
                // Types the chosen name into the file dialog's own name edit before accepting it.
                files->findChild<QLineEdit*>("fileNameEdit")->setText(c.chosen);
                static_cast<QDialog*>(files)->accept();
            });
            QTest::mouseClick(dialog->findChild<FileNameEdit*>(c.field)->BrowseButton(),
                              Qt::LeftButton);
            QCOMPARE(title, c.title);
            QCOMPARE(filters, c.filters);
            QCOMPARE(Field(*dialog, c.field)->text(), c.chosen);
        }
    }

    // Escape makes ShowConnectDialog return false. Clicking connect on an existing file makes it
    // return true and adds the file to the recent list.
    void showConnectDialog_answersWhetherTheUserConnected() {
        const QString file = Touch("there.db3");
        data_->DatabaseFile = ToStd(file);
        WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        QVERIFY(!ShowConnectDialog(nullptr, *data_, iniPath_));
        WhenModal([](QWidget* modal) {
            QTest::mouseClick(modal->findChild<QPushButton*>("connectButton"), Qt::LeftButton);
        });
        QVERIFY(ShowConnectDialog(nullptr, *data_, iniPath_));
        QCOMPARE(Recent(), std::vector<std::string>{ToStd(file)});
    }

    // Opening the dialog renumbers the recent list; numbers already in order leave the file as
    // it was, line ends, comments and modification time included.
    void opening_leavesAnUnchangedSettingsFileByteForByte() {
        // Recent numbers are already 1 and 2 in file order, with CRLF line ends and hand-written
        // comments.
        const std::string first = ToStd(Touch("first.db3"));
        const std::string second = ToStd(Touch("second.db3"));
        const std::string before = "[SERVER] ; by hand\r\nDATABASE = " + first +
                                   "\r\n\r\n[RECENT]\r\n" + second + "=1\r\n" + first +
                                   "=2\r\n; end\r\n";
        {
            std::ofstream out(iniPath_, std::ios::binary);
            out << before;
        }
        // A default file_time_type is the clock's epoch. Any rewrite of the file would replace
        // this timestamp.
        const auto stamp = std::filesystem::file_time_type();
        std::filesystem::last_write_time(iniPath_, stamp);

        auto dialog = Open();
        QCOMPARE(Captions(RecentMenu(*dialog)).size(), 4);
        // Destroying the dialog makes sure anything written on closing is on disk before the bytes
        // are compared.
        dialog.reset();

        QCOMPARE(tabellon::testing::ReadBytes(iniPath_), before);
        // An unchanged timestamp shows the file was not written at all, not just rewritten with
        // the same bytes.
        QVERIFY(std::filesystem::last_write_time(iniPath_) == stamp);
        QVERIFY(programErrors_.isEmpty());
    }

    // The settings folder does not exist. Opening reports nothing, but the write at connect time
    // is reported once through the error box, and the connect still succeeds.
    void unwritableSettings_areShownAndDoNotStopTheConnect() {
        iniPath_ = ToStd(PathOf("no folder/tabellon.ini"));
        const QString file = Touch("there.db3");
        auto dialog = Open();
        QVERIFY(programErrors_.isEmpty());
        TypeInto(Field(*dialog, "databaseFileEdit"), file);
        ClickButton(*dialog, "connectButton");
        QCOMPARE(programErrors_,
                 QStringList{"Unable to write to " + QString::fromStdString(iniPath_) +
                             ": No such file or directory"});
        QCOMPARE(dialog->result(), kConnectOk);
        QCOMPARE(data_->DatabaseFile, ToStd(file));
    }
};

}  // namespace tabellon

// Creates the application object and runs every private slot as a test. The moc include is needed
// because the Q_OBJECT classes are declared in this source file.
QTEST_MAIN(tabellon::ConnectDialogTest)
#include "connect_dialog_test.moc"
