// The main window at the keyboard: access keys, the Refresh shortcut, the tree's pop-up by key,
// the focus on the tool buttons and the selection the tree shows after a rebuild.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ui/main/main_window.h"
#include "ui/main/qt_main_notifier.h"
#include "ui_test_support.h"

using namespace tabellon;

namespace {

// The access key of each entry of a menu, in lower case; "-" for an entry without one.
QString AccessKeys(const QList<QAction*>& actions) {
    QString keys;
    for (const QAction* action : actions) {
        if (action->isSeparator()) continue;
        const QString text = action->text();
        const qsizetype mark = text.indexOf(QRegularExpression("&[^&]"));
        keys += mark < 0 ? QChar(u'-') : text[mark + 1].toLower();
    }
    return keys;
}

}  // namespace

class MainKeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<UiFixture> fixture;
    std::unique_ptr<MainWindow> window;

    // Shows the window, lets its first activation connect and fill the tree, and puts the
    // keyboard focus into the tree.
    QTreeWidget& ShowFilled() {
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) qFatal("main window not active");
        QTreeWidget& tree = TreeOf(*window);
        if (!QTest::qWaitFor([&] { return FindNode(tree, "Tables/items") != nullptr; })) {
            qFatal("tree not filled");
        }
        tree.setFocus();
        return tree;
    }

  private slots:
    void init() {
        fixture = std::make_unique<UiFixture>();
        window = fixture->MakeWindow();
        fixture->data.DatabaseFile = fixture->MakeDatabase(
            "k.db3", "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT);"
                     "INSERT INTO items VALUES (1, 'one');");
    }
    void cleanup() {
        window.reset();
        fixture.reset();
    }

    // Every menu and entry has an access key of its own within its menu.
    void everyMenuEntryHasAnAccessKeyOfItsOwn() {
        const struct {
            const char* menu;
            const char* keys;
        } cases[] = {
            {"File", "oeiqx"}, {"exportMetadataMenu", "sip3d"}, {"SQL", "ndobi"},
            {"Window", "ctarhnpo"}, {"Help", "as"}, {"treePopup", "docivj"},
        };
        QCOMPARE(AccessKeys(window->menuBar()->actions()), QStringLiteral("fswh"));
        for (const auto& c : cases) {
            QCOMPARE(AccessKeys(window->findChild<QMenu*>(c.menu)->actions()),
                     QString::fromLatin1(c.keys));
        }
    }

    // Alt with a menu's key opens the menu; an entry's key then runs its command.
    void altKeyOpensTheMenuAndTheEntryKeyRunsIt_data() {
        QTest::addColumn<int>("menuKey");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("entryKey");
        QTest::newRow("Alt+F, O") << int(Qt::Key_F) << "File" << int(Qt::Key_O);
        QTest::newRow("Alt+S, N") << int(Qt::Key_S) << "SQL" << int(Qt::Key_N);
    }
    void altKeyOpensTheMenuAndTheEntryKeyRunsIt() {
        QFETCH(int, menuKey);
        QFETCH(QString, menu);
        QFETCH(int, entryKey);
        QTreeWidget& tree = ShowFilled();
        const int offers = fixture->connectOffers;
        QTest::keyClick(&tree, Qt::Key(menuKey), Qt::AltModifier);
        QTRY_VERIFY(OpenMenu() != nullptr);
        QCOMPARE(OpenMenu()->objectName(), menu);
        QTest::keyClick(OpenMenu(), Qt::Key(entryKey));
        QTRY_VERIFY(OpenMenu() == nullptr);
        if (menu == "File") {
            QCOMPARE(fixture->connectOffers, offers + 1);
        } else {
            QCOMPARE(window->Area().subWindowList().size(), 1);
        }
    }

    // Ctrl+R rebuilds the tree from wherever the focus is in the window.
    void ctrlRRefreshesTheDatabase() {
        QTreeWidget& tree = ShowFilled();
        UiFixture::Execute(fixture->data.DatabaseFile, "CREATE TABLE added (x)");
        QTest::keyClick(&tree, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(FindNode(tree, "Tables/added") != nullptr);
    }

    // The Menu key and Shift+F10 open the pop-up at the selected node; its entries run for it.
    void popupKeysOpenThePopupAtTheSelectedNode_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void popupKeysOpenThePopupAtTheSelectedNode() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QTreeWidget& tree = ShowFilled();
        // Down from "Tables" to its first child, the table.
        QTest::keyClick(&tree, Qt::Key_Down);
        QTreeWidgetItem* table = FindNode(tree, "Tables/items");
        QCOMPARE(tree.currentItem(), table);

        QTest::keyClick(&tree, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(OpenMenu() != nullptr);
        QMenu& popup = *OpenMenu();
        QCOMPARE(popup.objectName(), QStringLiteral("treePopup"));
        const QRect node = tree.visualItemRect(table);
        const QPoint at = tree.viewport()->mapToGlobal(node.bottomLeft());
        QVERIFY2((popup.pos() - at).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("popup at %1,%2, node at %3,%4")
                                .arg(popup.x())
                                .arg(popup.y())
                                .arg(at.x())
                                .arg(at.y())));
        QVERIFY(table->isSelected());
        ChooseByKeys(popup, {"showDataPopupEntry"});
        QTRY_COMPARE(window->Area().subWindowList().size(), 1);
    }

    // A tool button reached with Tab shows that it has the focus.
    void toolButtonsShowTheKeyboardFocus() {
        QTreeWidget& tree = ShowFilled();
        QToolButton* focused = nullptr;
        for (int tabs = 0; tabs < 30 && focused == nullptr; ++tabs) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            focused = qobject_cast<QToolButton*>(QApplication::focusWidget());
        }
        QVERIFY2(focused != nullptr, "Tab never reached a tool button");
        QVERIFY(focused->defaultAction() != nullptr);
        const QColor highlight = focused->palette().color(QPalette::Highlight);
        const QPoint edge(0, focused->height() / 2);
        QCOMPARE(focused->grab().toImage().pixelColor(edge), highlight);
        tree.setFocus();
        QTRY_VERIFY(!focused->hasFocus());
        QVERIFY(focused->grab().toImage().pixelColor(edge) != highlight);
    }

    // The node the tree points at after a rebuild is selected, also when the tree gains the
    // focus while it fills (as when a dialog closes), which makes a node current unselected.
    void rebuiltTreeShowsItsNodeSelected() {
        QTreeWidget& tree = ShowFilled();
        QCOMPARE(tree.currentItem(), tree.topLevelItem(0));
        QVERIFY(tree.topLevelItem(0)->isSelected());
        auto* inf = window->findChild<QWidget*>("informationPane");
        const auto refreshWithFocusReturning = [&](const std::function<void()>& refresh) {
            inf->setFocus();
            QTimer::singleShot(0, &tree, [&tree] { tree.setFocus(); });
            refresh();
        };

        refreshWithFocusReturning([&] { QTest::keyClick(inf, Qt::Key_R, Qt::ControlModifier); });
        QVERIFY(tree.hasFocus());
        QCOMPARE(tree.currentItem(), tree.topLevelItem(0));
        QVERIFY(tree.topLevelItem(0)->isSelected());

        // A change of schema reselects the node at the same place, here the first.
        UiFixture::Execute(fixture->data.DatabaseFile, "CREATE TABLE added (x)");
        refreshWithFocusReturning([&] {
            QtMainNotifier(*window).SchemaChanged(SchemaChange::Create);
        });
        QTRY_VERIFY(FindNode(tree, "Tables/added") != nullptr);
        QVERIFY(tree.hasFocus());
        QCOMPARE(tree.currentItem(), tree.topLevelItem(0));
        QVERIFY(tree.topLevelItem(0)->isSelected());
        QCOMPARE(tree.selectedItems().size(), 1);
    }
};

QTEST_MAIN(MainKeyboardTest)
#include "main_keyboard_test.moc"
