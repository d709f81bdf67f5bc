/*
 * Builds the fixed-size modal dialog for one relation. It has two maroon labels with each side's
 * join text, a bold group of inner and left radio buttons preset from the relation's kind, and OK,
 * Cancel and Delete Join buttons. Each button ends the dialog with a JoinOutcome value as the
 * result code. After exec, Choice reads that code back and adds the radio buttons' kind only for
 * OK. ShowJoinDialog builds the dialog, centres it, runs it and returns Choice.
 */
#include "ui/builder/join_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/qt_text.h"

namespace tabellon {

namespace {

constexpr QColor kMaroon(0x80, 0x00, 0x00);

// The text is set as plain text so characters in the join text are never read as rich text; the
// label belongs to parent and is placed at x 8 and the given top.
QLabel* SideLabel(QWidget* parent, const char* name, const builder::Side& side, int top) {
    auto* label = new QLabel(ToQt(builder::JoinLabel(side)), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kMaroon);
    label->setPalette(palette);
    label->move(8, top);
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

}  // namespace

// All children are placed with absolute geometry inside the fixed 228 by 110 size set below, so
// the layout does not adapt to other sizes.
JoinDialog::JoinDialog(const builder::Relation& relation, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QStringLiteral("Set Join"));
    setFixedSize(228, 110);
    SideLabel(this, "sideALabel", relation.SideA, 2);
    SideLabel(this, "sideBLabel", relation.SideB, 20);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("joinKindGroup"));
    group->setGeometry(8, 34, 128, 47);
    QFont bold = group->font();
    bold.setBold(true);
    group->setFont(bold);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(6, 2, 6, 2);
    column->setSpacing(0);
    inner_ = new QRadioButton(QStringLiteral("Inner Join"), group);
    left_ = new QRadioButton(QStringLiteral("Left Join"), group);
    column->addWidget(inner_);
    column->addWidget(left_);
    (relation.JoinKind == builder::kLeftJoin ? left_ : inner_)->setChecked(true);

    // OK is the default button, so Enter ends the dialog with Ok unless another button takes the
    // key.
    QPushButton* ok = Button(this, "okButton", QStringLiteral("OK"), {144, 40, 75, 25});
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this,
            [this] { done(static_cast<int>(builder::JoinOutcome::Ok)); });
    QPushButton* cancel = Button(this, "cancelButton", QStringLiteral("Cancel"), {144, 72, 75, 25});
    connect(cancel, &QPushButton::clicked, this, &JoinDialog::reject);
    QPushButton* remove =
        Button(this, "deleteJoinButton", QStringLiteral("Delete Join"), {29, 82, 75, 20});
    remove->setFlat(true);
    remove->setFont(bold);
    QPalette red = remove->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    remove->setPalette(red);
    // With autoDefault off, the flat Delete Join button does not become the default when it has
    // focus.
    remove->setAutoDefault(false);
    connect(remove, &QPushButton::clicked, this,
            [this] { done(static_cast<int>(builder::JoinOutcome::Delete)); });
    ok->setFocus();
}

// Any kind other than kLeftJoin in the relation shows as Inner, so OK on such a relation reports
// kInnerJoin.
int JoinDialog::Kind() const {
    return left_->isChecked() ? builder::kLeftJoin : builder::kInnerJoin;
}

JoinChoice JoinDialog::Choice() const {
    // result() holds the code passed to done(); Cancel from reject and any other code fall to the
    // default, which is JoinChoice's Cancel with kInnerJoin, and Delete always reports kInnerJoin
    // whatever is checked.
    const auto outcome = static_cast<builder::JoinOutcome>(result());
    switch (outcome) {
        case builder::JoinOutcome::Ok:
            return {outcome, Kind()};
        case builder::JoinOutcome::Delete:
            return {outcome, builder::kInnerJoin};
        default:
            return {};
    }
}

JoinChoice ShowJoinDialog(QWidget* parent, QPoint centre, const builder::Relation& relation) {
    JoinDialog dialog(relation, parent);
    // Half the fixed size is subtracted, so a centre of (500, 300) puts the top-left corner at
    // (386, 245).
    dialog.move(centre.x() - dialog.width() / 2, centre.y() - dialog.height() / 2);
    dialog.exec();
    return dialog.Choice();
}

}  // namespace tabellon
