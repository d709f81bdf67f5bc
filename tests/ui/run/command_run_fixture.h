// What the tests of commands run in SQL windows share: a main window on a small database whose
// schema changes reach it as in the program, and helpers that open windows and read their state.
#pragma once

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <chrono>

#include "text/text_util.h"
#include "long_queries.h"
#include "services/settings/settings.h"
#include "ui/main/main_window.h"
#include "ui/main/qt_main_notifier.h"
#include "ui/main/transaction_guard.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui_test_support.h"

namespace tabellon::testing {

using Lines = std::vector<std::string>;

inline qint64 RowsShown(const QLabel& status) {
    QString digits = status.text();
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return digits.toLongLong();
}

inline bool WaitCursorShown() {
    return QApplication::overrideCursor() != nullptr &&
           QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Types a prefix where the command editor has its focus, waits for the completion list and
// takes its entry with the key.
inline void TypeAndComplete(QWidget* focused, CommandEditor& command, const char* typed,
                            Qt::Key key) {
    QTest::keyClicks(focused, typed);
    QTRY_VERIFY(command.isListActive());
    QTest::keyClick(focused, key);
}

// Answers the next message box with a click on the named button, or Escape when the name is
// empty, and keeps the question's text.
inline void AnswerMessageBox(const QString& button, QString& text) {
    WhenModal([button, &text](QWidget* modal) {
        text = static_cast<QMessageBox*>(modal)->text();
        if (button.isEmpty()) {
            QTest::keyClick(modal, Qt::Key_Escape);
        } else {
            QTest::mouseClick(modal->findChild<QPushButton*>(button), Qt::LeftButton);
        }
    });
}

// Holds the main window of a test; init() calls Start and cleanup() Stop.
class CommandRunFixture : public QObject {
  protected:
    std::unique_ptr<UiFixture> fixture;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QtMainNotifier> notifier;

    SqlWindow* OpenWindow(const std::string& command) {
        SqlWindow* sql = OpenSqlWindow(window->Area(), fixture->data, fixture->context, false, "");
        if (!QTest::qWaitForWindowExposed(sql)) return nullptr;
        sql->Command().SetLines(SplitLines(command));
        return sql;
    }
    static QWidget& RunBar(SqlWindow& sql) { return *sql.findChild<QWidget*>("runBar"); }
    static QLabel& RunStatus(SqlWindow& sql) { return *sql.findChild<QLabel*>("runStatus"); }
    QString TransactionText() const {
        return window->findChild<QLabel*>("transactionStatus")->text();
    }
    // Rows of x as a connection of its own sees them; -1 when there is no such table.
    int CommittedRowsOfX() {
        DataModule other(fixture->reporter);
        other.DriverLibrary = fixture->data.DriverLibrary;
        other.DatabaseFile = fixture->data.DatabaseFile;
        if (other.OpenQuery("SELECT name FROM sqlite_master WHERE name = 'x'") <= 0) return -1;
        if (other.OpenQuery("SELECT count(*) AS n FROM x") <= 0) return -1;
        return std::stoi(other.FieldText("n"));
    }

    void Start() {
        fixture = std::make_unique<UiFixture>();
        window = fixture->MakeWindow();
        // Schema changes reach the main window as they do in the program.
        notifier = std::make_unique<QtMainNotifier>(*window);
        fixture->data.SetNotifier(notifier.get());
        fixture->data.DatabaseFile =
            fixture->MakeDatabase("r.db3",
                                  "CREATE TABLE customer (id INTEGER PRIMARY KEY, city TEXT);"
                                  "INSERT INTO customer VALUES (1, 'Graz');"
                                  "CREATE TABLE \"order items\" (n INTEGER);");
        fixture->data.MemoryBudget = std::size_t{256} << 20;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->FillTree();
    }
    void Stop() {
        fixture->data.SetNotifier(nullptr);
        window.reset();
        notifier.reset();
        fixture.reset();
    }
};

}  // namespace tabellon::testing
