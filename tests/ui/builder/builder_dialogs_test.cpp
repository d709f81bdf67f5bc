// The table picker and the join dialog, answered by keys and clicks.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/builder/join_dialog.h"
#include "ui/builder/table_picker.h"
#include "ui_test_support.h"

using namespace tabellon;

namespace {

// Looks the picker's list up by its object name.
QListWidget* List(QWidget* picker) {
    return picker->findChild<QListWidget*>("tableList");
}

// Both sides are given in mixed case so that the dialog's own spelling of table and field can be
// checked.
builder::Relation MakeRelation(int kind) {
    builder::Relation relation;
    relation.SideA = {"Customers", "CustID"};
    relation.SideB = {"orders", "Cust_ID"};
    relation.JoinKind = kind;
    return relation;
}

}  // namespace

class BuilderDialogsTest : public QObject {
    Q_OBJECT

  private slots:
    // Each case answers the same modal picker in a different way; a result of 1 comes with the
    // chosen name, 2 with an empty one.
    void pickerAnswersByKeyClickAndDoubleClick() {
        const std::vector<std::string> names = {"customers", "order items", "orders"};
        struct Case {
            const char* how;
            std::function<void(QWidget*)> answer;
            int result;
            std::string name;
        };
        const Case cases[] = {
            {"Enter takes the first row, selected at the start",
             [](QWidget* p) { QTest::keyClick(List(p), Qt::Key_Return); }, 1, "customers"},
            {"Down, then OK",
             [](QWidget* p) {
                 QTest::keyClick(List(p), Qt::Key_Down);
                 QTest::mouseClick(p->findChild<QPushButton*>("okButton"), Qt::LeftButton);
             },
             1, "order items"},
            {"double click on a row",
             [](QWidget* p) {
                 QListWidget* list = List(p);
                 // The centre of the third row, "orders", in the list viewport's own coordinates.
                 const QPoint at = list->visualItemRect(list->item(2)).center();
                 // As the mouse makes it: press, release, double click, release.
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                 QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                 QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
             },
             1, "orders"},
            {"Esc with a row selected",
             [](QWidget* p) { QTest::keyClick(List(p), Qt::Key_Escape); }, 2, ""},
            {"Cancel",
             [](QWidget* p) {
                 QTest::mouseClick(p->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
             },
             2, ""},
        };
        // WhenModal gets its handler before PickTable blocks, so the handler can record the shown
        // dialog and answer it.
        for (const Case& c : cases) {
            QPoint shownAt;
            QString title;
            int firstRow = -1;
            WhenModal([&](QWidget* picker) {
                shownAt = picker->pos();
                title = picker->windowTitle();
                // The current row is read before the answer, to show that the first row is
                // selected as soon as the picker opens.
                firstRow = List(picker)->currentRow();
                c.answer(picker);
            });
            // The dialog must open with its top-left exactly at the point given, not centred on
            // it.
            const PickedTable picked = PickTable(nullptr, {108, 144}, names);
            QVERIFY2(picked.result == c.result, c.how);
            QVERIFY2(picked.name == c.name, c.how);
            QCOMPARE(shownAt, QPoint(108, 144));
            QCOMPARE(title, QString("Select table"));
            QCOMPARE(firstRow, 0);
        }
    }

    // A name with a right-to-left override shows its escape and is answered as it is; the
    // picker is wide enough for its longest name and its caption.
    void pickerShowsHiddenCharactersAndFitsItsNames() {
        // Only the list shows the override as an escape; the answer must be the name as it was
        // passed in.
        const std::string tricky = "x\u202Eevil";
        const std::string longName(40, 'n');
        QStringList shown;
        int width = 0, needed = 0;
        WhenModal([&](QWidget* picker) {
            QListWidget* list = List(picker);
            for (int row = 0; row < list->count(); ++row) shown << list->item(row)->text();
            width = list->viewport()->width();
            // The width of the widest row, which the viewport must not be narrower than.
            needed = list->sizeHintForColumn(0);
            // Down moves from the long name in row 0 to the tricky name in row 1, which Return
            // then takes.
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        });
        const PickedTable picked = PickTable(nullptr, {0, 0}, {longName, tricky});
        QCOMPARE(shown, QStringList({QString::fromStdString(longName), "x\\u202Eevil"}));
        QCOMPARE(picked.result, TablePicker::kOk);
        QCOMPARE(picked.name, tricky);
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    // With no rows there is nothing to take, so Return answers the same cancel as Escape does.
    void pickerWithoutRowsAnswersCancelEvenAfterOk() {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            WhenModal([key](QWidget* picker) { QTest::keyClick(List(picker), key); });
            const PickedTable picked = PickTable(nullptr, {0, 0}, {});
            QCOMPARE(picked.result, TablePicker::kCancel);
            QVERIFY(picked.name.empty());
        }
    }

    // Each case gives the kind the relation comes with, the way the dialog is answered, and the
    // outcome and kind expected back.
    void joinDialogShowsSidesAndKindAndAnswersWithTheChoice() {
        struct Case {
            const char* how;
            int kind;
            std::function<void(QWidget*)> answer;
            builder::JoinOutcome outcome;
            int chosen;
        };
        // Finds a button by its object name and clicks it.
        auto click = [](QWidget* dialog, const char* name) {
            QTest::mouseClick(dialog->findChild<QAbstractButton*>(name), Qt::LeftButton);
        };
        // The radio buttons are found by their text, not by a name.
        auto chooseLeft = [](QWidget* dialog) {
            for (auto* radio : dialog->findChildren<QRadioButton*>()) {
                if (radio->text() == "Left Join") QTest::mouseClick(radio, Qt::LeftButton);
            }
        };
        const Case cases[] = {
            {"Left Join, then OK", builder::kInnerJoin,
             [&](QWidget* d) {
                 chooseLeft(d);
                 click(d, "okButton");
             },
             builder::JoinOutcome::Ok, builder::kLeftJoin},
            {"Enter keeps the kind", builder::kLeftJoin,
             [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); }, builder::JoinOutcome::Ok,
             builder::kLeftJoin},
            {"Left Join, then Cancel", builder::kInnerJoin,
             [&](QWidget* d) {
                 chooseLeft(d);
                 click(d, "cancelButton");
             },
             builder::JoinOutcome::Cancel, builder::kInnerJoin},
            {"Esc", builder::kInnerJoin, [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); },
             builder::JoinOutcome::Cancel, builder::kInnerJoin},
            {"Delete Join", builder::kLeftJoin, [&](QWidget* d) { click(d, "deleteJoinButton"); },
             builder::JoinOutcome::Delete, builder::kInnerJoin},
        };
        for (const Case& c : cases) {
            QStringList shown;
            QRect geometry;
            WhenModal([&](QWidget* dialog) {
                geometry = QRect(dialog->pos(), dialog->size());
                shown << dialog->windowTitle() << dialog->findChild<QLabel*>("sideALabel")->text()
                      << dialog->findChild<QLabel*>("sideBLabel")->text();
                for (auto* radio : dialog->findChildren<QRadioButton*>()) {
                    if (radio->isChecked()) shown << radio->text();
                }
                c.answer(dialog);
            });
            const JoinChoice choice = ShowJoinDialog(nullptr, {400, 300}, MakeRelation(c.kind));
            // The title, each side with its table in capitals and its field in lower case, then
            // the one checked radio, which must match the kind the relation came with.
            QCOMPARE(shown,
                     QStringList({"Set Join", "CUSTOMERS.custid", "ORDERS.cust_id",
                                  c.kind == builder::kLeftJoin ? "Left Join" : "Inner Join"}));
            QVERIFY2(choice.outcome == c.outcome, c.how);
            QVERIFY2(choice.kind == c.chosen, c.how);
            // The dialog is 228 by 110 and centred on the point: (400, 300) gives a top-left of
            // (286, 245).
            QCOMPARE(geometry, QRect(400 - 114, 300 - 55, 228, 110));
        }
    }
};

QTEST_MAIN(BuilderDialogsTest)
#include "builder_dialogs_test.moc"
