/*
 * Shows the SQL reference HTML in a top-level window with a find field. SqlHelpPath asks
 * ResolveAppPaths for the data folder and returns the file's path only when a regular file is
 * there. ShowSqlHelpWindow reuses the parent's existing window or makes one and loads that path
 * once. The find field and the button both call FindNext, which wraps round to the top once, and
 * the label beside them says "not found" when it fails.
 */
#include "ui/help/sql_help_window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <filesystem>

#include "services/settings/app_paths.h"
#include "ui/qt_text.h"

namespace tabellon {

// The reference ships with the program: beside it when run from its build folder, in the
// shared data folder when installed.
std::string SqlHelpPath(const std::string& exeDir) {
    // The executable folder joined with "tabellon" is what ResolveAppPaths is given; the reference
    // is looked for only in the DataDir it returns.
    const std::filesystem::path dir =
        ResolveAppPaths((std::filesystem::path(exeDir) / "tabellon").string()).DataDir;
    const std::filesystem::path candidate = dir / "sql_help.html";
    std::error_code error;
    // The error_code overload turns filesystem errors into "not a file" instead of exceptions, so
    // the caller gets an empty path.
    if (!std::filesystem::is_regular_file(candidate, error)) return {};
    return candidate.lexically_normal().string();
}

// Qt::Window makes this a separate top-level window although it has a parent. WA_DeleteOnClose
// destroys it on close, so ShowSqlHelpWindow makes and loads a fresh one next time.
SqlHelpWindow::SqlHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("SqlHelpWindow"));
    setWindowTitle(QStringLiteral("SQLite SQL commands"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 620);
    find_ = new QLineEdit;
    find_->setObjectName(QStringLiteral("findField"));
    find_->setPlaceholderText(QStringLiteral("Find"));
    find_->setClearButtonEnabled(true);
    auto* next = new QPushButton(QStringLiteral("Find next"));
    next->setObjectName(QStringLiteral("findNext"));
    next->setAutoDefault(false);
    outcome_ = new QLabel;
    outcome_->setObjectName(QStringLiteral("findOutcome"));
    text_ = new QTextBrowser;
    text_->setObjectName(QStringLiteral("helpText"));
    text_->setOpenExternalLinks(false);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Find:")));
    bar->addWidget(find_, 1);
    bar->addWidget(next);
    bar->addWidget(outcome_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(text_, 1);
    // The label is cleared when a match is found or the field is empty, and shows "not found"
    // otherwise.
    auto findNext = [this] {
        outcome_->setText(FindNext(find_->text()) || find_->text().isEmpty()
                              ? QString()
                              : QStringLiteral("not found"));
    };
    connect(find_, &QLineEdit::returnPressed, this, findNext);
    connect(next, &QPushButton::clicked, this, findNext);
}

void SqlHelpWindow::Load(const std::string& path) {
    QFile file(ToQt(path));
    // An empty path skips the open and falls through to the same message as an unreadable file.
    if (path.empty() || !file.open(QIODevice::ReadOnly)) {
        text_->setPlainText(QStringLiteral(
            "The SQL reference sql_help.html was found neither beside the program nor in "
            "../share/tabellon."));
        return;
    }
    text_->setHtml(QString::fromUtf8(file.readAll()));
}

bool SqlHelpWindow::FindNext(const QString& text) {
    if (text.isEmpty()) return false;
    if (text_->find(text)) return true;
    // From the top again after the last match.
    QTextCursor start = text_->textCursor();
    start.movePosition(QTextCursor::Start);
    text_->setTextCursor(start);
    // Returns false only when a search from the top also finds nothing.
    return text_->find(text);
}

SqlHelpWindow* ShowSqlHelpWindow(QWidget* parent, const std::string& exeDir) {
    // Looks for an existing help window among the parent's direct children; the parent must not be
    // null. The file is loaded only when the window is made.
    auto* window = parent->findChild<SqlHelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr) {
        window = new SqlHelpWindow(parent);
        window->Load(SqlHelpPath(exeDir));
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace tabellon
