// The child windows at the keyboard, as in any multiple-document program: switching and closing
// by key from inside the command editor, and the Window menu's list of open windows.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include "ui/main/main_window.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui_test_support.h"

using namespace tabellon;

class WindowListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<UiFixture> fixture;
    std::unique_ptr<MainWindow> window;
    QList<QMdiSubWindow*> children;

    // Shows the filled window and opens three SQL windows with the New window button; the last
    // is active, its command editor focused.
    void OpenThree() {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTRY_VERIFY(FindNode(TreeOf(*window), "Tables/t") != nullptr);
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(ButtonOf(*window, "newSqlWindowAction"), Qt::LeftButton);
        }
        children = window->Area().subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(children.size(), 3);
        for (int i = 0; i < 3; ++i) {
            children[i]->setWindowTitle(QStringLiteral("SQL command %1").arg(i + 1));
        }
        QCOMPARE(window->Area().activeSubWindow(), children[2]);
    }
    // The list part of the menu, the checked entry marked with "*".
    static QStringList Listed(QMenu& menu) {
        QStringList listed;
        for (QAction* action : menu.actions()) {
            if (!action->objectName().startsWith(QStringLiteral("WindowEntry"))) continue;
            listed << QStringLiteral("%1%2").arg(action->isChecked() ? "* " : "  ", action->text());
        }
        return listed;
    }
    static void OpenFromBar(MainWindow& window, QMenu& menu) {
        auto* bar = window.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu.menuAction()).center());
        QTRY_VERIFY(OpenMenu() == &menu);
    }
    CommandEditor& EditorOf(QMdiSubWindow* child) {
        return static_cast<SqlWindow*>(child)->Command();
    }

  private slots:
    void init() {
        fixture = std::make_unique<UiFixture>();
        window = fixture->MakeWindow();
        fixture->data.DatabaseFile = fixture->MakeDatabase("m.db3", "CREATE TABLE t (a);");
    }
    void cleanup() {
        window.reset();
        fixture.reset();
    }

    // The keys reach the frame although the command editor has the focus, and leave its text
    // as it was; each key goes the way it names, round the end of the list.
    void switchingKeysWorkFromInsideTheEditor_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("active");
        const int ctrl = Qt::ControlModifier;
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << 0;
        QTest::newRow("Ctrl+F6") << int(Qt::Key_F6) << ctrl << 0;
        QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << ctrlShift << 1;
        QTest::newRow("Ctrl+Shift+F6") << int(Qt::Key_F6) << ctrlShift << 1;
    }
    void switchingKeysWorkFromInsideTheEditor() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, active);
        OpenThree();
        CommandEditor& editor = EditorOf(children[2]);
        QWidget* focused = Focus(editor);
        QVERIFY(focused != nullptr && (focused == &editor || editor.isAncestorOf(focused)));
        const QString before = editor.text();

        QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(window->Area().activeSubWindow(), children[active]);
        QCOMPARE(editor.text(), before);
        QCOMPARE(window->Area().subWindowList().size(), 3);

        // Twice more in the same direction comes back round to where it started.
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                            Qt::KeyboardModifiers(modifiers));
        }
        QCOMPARE(window->Area().activeSubWindow(), children[2]);
    }

    // New windows open at three quarters of the free client area, each stepped below the one
    // before so that every title bar stays in sight.
    void newWindowsOpenLargeInTheClientArea() {
        OpenThree();
        const QRect client = window->Area().viewport()->rect();
        for (int i = 0; i < 3; ++i) {
            const QRect frame = children[i]->geometry();
            QVERIFY(client.contains(frame));
            QCOMPARE(frame.width(), std::max(client.width() * 3 / 4, children[i]->minimumWidth()));
            QCOMPARE(frame.height(),
                     std::max(client.height() * 3 / 4, children[i]->minimumHeight()));
            if (i > 0) QVERIFY(frame.top() > children[i - 1]->geometry().top());
        }
    }

    // Tile with more windows than fit one above the other puts them side by side, none covering
    // another, each with lines of its results in sight.
    void tileWithManyWindowsKeepsEveryResultsViewInSight() {
        OpenThree();
        // As large as on a 1400 x 900 screen (the test screen is smaller).
        window->resize(1400, 900);
        QTRY_VERIFY(window->Area().viewport()->width() > 1000);
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(ButtonOf(*window, "newSqlWindowAction"), Qt::LeftButton);
        }
        ChooseFromMenuBar(*window, {"Window", "tileWindowsEntry"});
        const QRect client = window->Area().viewport()->rect();
        const QList<QMdiSubWindow*> all = window->Area().subWindowList();
        QCOMPARE(all.size(), 5);
        for (QMdiSubWindow* child : all) {
            QVERIFY(client.contains(child->geometry()));
            for (QMdiSubWindow* other : all) {
                QVERIFY(other == child || !other->geometry().intersects(child->geometry()));
            }
            // The results lie inside their own window, which nothing covers, and show lines.
            ResultsView& results = static_cast<SqlWindow*>(child)->Results();
            const QRect shown(results.mapTo(window->Area().viewport(), QPoint(0, 0)),
                              results.size());
            QVERIFY(child->geometry().contains(shown));
            QVERIFY2(shown.height() >= 3 * results.fontMetrics().lineSpacing(),
                     qPrintable(QStringLiteral("%1 px of results in a window of %2 px")
                                    .arg(shown.height())
                                    .arg(child->height())));
        }
    }

    // Tab without Ctrl stays the editor's own key.
    void tabStaysATabInTheEditor() {
        OpenThree();
        CommandEditor& editor = EditorOf(children[2]);
        QTest::keyClick(Focus(editor), Qt::Key_Tab);
        QVERIFY(editor.text().contains(u'\t') || editor.text().contains(QStringLiteral("    ")));
        QCOMPARE(window->Area().activeSubWindow(), children[2]);
    }

    // Ctrl+F4 closes the active child only, wherever the focus is in it.
    void ctrlF4ClosesTheActiveChild() {
        OpenThree();
        QPointer<QMdiSubWindow> last = children[2];
        QTest::keyClick(Focus(EditorOf(children[2])), Qt::Key_F4, Qt::ControlModifier);
        QTRY_VERIFY(last.isNull());
        QCOMPARE(window->Area().subWindowList().size(), 2);
        // From the tree as well.
        QWidget* tree = Focus(TreeOf(*window));
        QVERIFY(tree != nullptr);
        QTest::keyClick(tree, Qt::Key_F4, Qt::ControlModifier);
        QTRY_COMPARE(window->Area().subWindowList().size(), 1);
    }

    // The Window menu lists the open windows by title with the active one checked, shows the
    // keys of its entries, and an entry chosen makes its window active.
    void theWindowMenuListsTheOpenWindows() {
        OpenThree();
        QMenu* menu = window->findChild<QMenu*>("Window");
        OpenFromBar(*window, *menu);
        QCOMPARE(Listed(*menu),
                 QStringList({"  &1 SQL command 1", "  &2 SQL command 2", "* &3 SQL command 3"}));
        const struct {
            const char* entry;
            const char* keys;
        } shown[] = {{"NextWindow", "Ctrl+F6"},
                     {"PreviousWindow", "Ctrl+Shift+F6"},
                     {"CloseWindow", "Ctrl+F4"}};
        for (const auto& c : shown) {
            QCOMPARE(menu->findChild<QAction*>(c.entry)->shortcut().toString(),
                     QString::fromLatin1(c.keys));
        }
        ChooseByKeys(*menu, {"WindowEntry1"});
        QTRY_COMPARE(window->Area().activeSubWindow(), children[0]);

        // Rebuilt at each opening: a closed window leaves the list, the active one is checked.
        children[1]->close();
        OpenFromBar(*window, *menu);
        QCOMPARE(Listed(*menu), QStringList({"* &1 SQL command 1", "  &2 SQL command 3"}));
        QTest::keyClick(menu, Qt::Key_Escape);
    }
};

QTEST_MAIN(WindowListTest)
#include "window_list_test.moc"
