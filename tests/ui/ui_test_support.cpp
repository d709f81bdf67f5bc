/*
 * Helpers for the window tests: a temporary folder holding a settings file and databases, and main
 * windows whose dialogs answer from fixture fields and count how often they were asked. Other
 * helpers drive the UI only through real mouse and key events: finding tree nodes by caption path,
 * choosing menu entries by object name with arrow keys, and giving focus before key clicks. Modal
 * dialogs block the caller, so WhenModal queues a timer that acts on the next one from inside its
 * event loop. It must be called before the action that opens the dialog.
 */
#include "ui_test_support.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "ui/main/main_window.h"
#include "ui/main/object_tree.h"
#include "ui/sqlwindow/sql_window.h"

namespace tabellon {

// reporter is declared before data, so it is already constructed when data is handed it here.
UiFixture::UiFixture() : data(reporter) {
    data.DriverLibrary = "libsqlite3.so.0";
}

std::string UiFixture::Path(const std::string& name) const {
    return dir.filePath(QString::fromStdString(name)).toStdString();
}

std::string UiFixture::MakeDatabase(const std::string& name, const std::string& statements) {
    const std::string path = Path(name);
    // The file is built through a connection of its own, before any window connects to it.
    Execute(path, statements);
    return path;
}

void UiFixture::Execute(const std::string& path, const std::string& statements) {
    DbConnection db;
    db.SetDriverPath("libsqlite3.so.0");
    db.SetDatabase(path);
    db.Open();
    db.ExecStatements(statements);
    db.Close();
}

std::unique_ptr<MainWindow> UiFixture::MakeWindow() {
    auto window = std::make_unique<MainWindow>(data, context, IniPath(), dir.path().toStdString());
    // Each offer is counted. When connectAnswer is false, the && stops early and the existing
    // connection is left alone.
    window->Dialogs().Connect = [this] {
        ++connectOffers;
        return connectAnswer && data.Disconnect() && data.Connect();
    };
    window->Dialogs().ChooseExportFile = [this](const std::string&) { return exportPath; };
    window->Dialogs().AskTransactionEnd = [this] {
        ++transactionQuestions;
        return transactionAnswer;
    };
    window->Dialogs().ShowError = [this](const std::string& message) {
        applicationErrors.push_back(message);
    };
    return window;
}

std::unique_ptr<MainWindow> UiFixture::ShowConnected(const std::string& name,
                                                     const std::string& statements) {
    auto window = MakeWindow();
    // DatabaseFile must be set before show(), because the window connects on its first activation.
    data.DatabaseFile = MakeDatabase(name, statements);
    window->resize(1000, 800);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()) ||
        !QTest::qWaitFor([this] { return connectOffers == 1; })) {
        QTest::qFail("the main window did not connect", __FILE__, __LINE__);
        return nullptr;
    }
    return window;
}

QStringList DumpTree(QTreeWidget& tree) {
    QStringList lines;
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
        int depth = 0;
        // Depth is the number of ancestors, giving two spaces of indentation per level; a child of
        // a top-level node gets 2.
        for (QTreeWidgetItem* p = (*it)->parent(); p != nullptr; p = p->parent()) ++depth;
        const TreeEntry* entry = EntryOf(*it);
        lines << QStringLiteral("%1%2 [%3] %4 %5")
                     .arg(QString(depth * 2, u' '), (*it)->text(0))
                     .arg(ImageSlotOf(*it))
                     .arg(entry == nullptr ? QStringLiteral("-")
                                           : QString::number(static_cast<int>(entry->Kind)))
                     .arg(static_cast<int>(NodeKind(*it)));
    }
    return lines;
}

QTreeWidgetItem* FindNode(QTreeWidget& tree, const QString& path) {
    QTreeWidgetItem* node = nullptr;
    for (const QString& caption : path.split(u'/')) {
        QTreeWidgetItem* next = nullptr;
        // A null node stands for the tree itself, so the first caption is matched among the
        // top-level items.
        const int count = node == nullptr ? tree.topLevelItemCount() : node->childCount();
        // The first child with that caption wins. A missing caption at any level gives null.
        for (int i = 0; i < count && next == nullptr; ++i) {
            QTreeWidgetItem* child = node == nullptr ? tree.topLevelItem(i) : node->child(i);
            if (child->text(0) == caption) next = child;
        }
        if (next == nullptr) return nullptr;
        node = next;
    }
    return node;
}

QTreeWidget& TreeOf(MainWindow& window) {
    return *window.findChild<QTreeWidget*>(QStringLiteral("tree"));
}

void WhenModal(std::function<void(QWidget*)> check) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, check] {
        // Any modal widget matches, including a progress window. WhenModalNamed in the transfer
        // tests is used when the window must be picked by name.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            check(modal);
        }
    });
    poll->start(10);
}

QMenu* OpenMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void ChooseByKeys(QMenu& menu, const QStringList& path) {
    QMenu* current = &menu;
    for (qsizetype level = 0; level < path.size(); ++level) {
        // A submenu is only reached after Right on the previous level, so a null current means it
        // did not open.
        QVERIFY2(current != nullptr, qPrintable("no menu open for " + path[level]));
        // A submenu opened by key starts with its first entry active.
        QList<QAction*> entries;
        // Keyboard navigation skips separators and hidden or disabled entries, so only the
        // remaining entries are counted for Down presses.
        for (QAction* action : current->actions()) {
            if (!action->isSeparator() && action->isVisible() && action->isEnabled())
                entries << action;
        }
        QAction* target = nullptr;
        for (QAction* action : entries) {
            // An entry is matched by its action's object name or, for a submenu, by that menu's
            // object name.
            if (action->objectName() == path[level] ||
                (action->menu() != nullptr && action->menu()->objectName() == path[level])) {
                target = action;
            }
        }
        QVERIFY2(target != nullptr, qPrintable("no entry " + path[level]));
        // When nothing is active, indexOf gives -1, so one extra Down is pressed to activate the
        // first entry. For example, a target at index 2 takes 3 presses. A negative count means
        // the target lies above the active entry.
        const auto downs = entries.indexOf(target) - entries.indexOf(current->activeAction());
        QVERIFY(downs >= 0);
        for (qsizetype i = 0; i < downs; ++i) QTest::keyClick(current, Qt::Key_Down);
        QCOMPARE(current->activeAction(), target);
        if (level + 1 < path.size()) {
            QTest::keyClick(current, Qt::Key_Right);
            current = target->menu();
            // The submenu opens from the event loop, so the check waits until it is visible.
            QTRY_VERIFY(current->isVisible());
        } else {
            QTest::keyClick(current, Qt::Key_Return);
        }
    }
}

void ChooseFromMenuBar(QWidget& window, const QStringList& path) {
    auto* bar = window.findChild<QMenuBar*>();
    QVERIFY(bar != nullptr);
    auto* menu = window.findChild<QMenu*>(path.first());
    QVERIFY2(menu != nullptr, qPrintable("no menu " + path.first()));
    // The click lands at the centre of the menu's title in the bar, found through its menuAction.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(OpenMenu() == menu);
    ChooseByKeys(*menu, path.mid(1));
    // The check waits until every menu has closed, so the chosen action has been triggered before
    // the caller goes on.
    QTRY_VERIFY(OpenMenu() == nullptr);
}

QToolButton* ButtonOf(QWidget& root, const QString& actionName) {
    for (QToolButton* button : root.findChildren<QToolButton*>()) {
        if (button->defaultAction() != nullptr &&
            button->defaultAction()->objectName() == actionName)
            return button;
    }
    return nullptr;
}

void ClickNode(QTreeWidget& tree, QTreeWidgetItem& node, Qt::MouseButton button) {
    tree.scrollToItem(&node);
    // Scrolling first puts the node inside the viewport, so its rectangle centre is a point that
    // can be clicked.
    QTest::mouseClick(tree.viewport(), button, {}, tree.visualItemRect(&node).center());
}

bool WaitForRun(const SqlWindow& window, int timeoutMs) {
    return QTest::qWaitFor([&window] { return !window.Running(); }, timeoutMs);
}

QWidget* Focus(QWidget& widget) {
    // A closed pop-up menu does not hand the activation back on the offscreen platform.
    widget.window()->activateWindow();
    if (!QTest::qWaitForWindowActive(widget.window())) return nullptr;
    widget.setFocus();
    QApplication::processEvents();
    // The result is whatever holds focus after pending events run, which may differ from the
    // widget asked for.
    return QApplication::focusWidget();
}

}  // namespace tabellon
