// The controls of the connect dialog and their places.
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/connect/connect_dialog.h"
#include "ui/connect/file_name_edit.h"
#include "ui/connect/key_field.h"
#include "ui/connect/link_label.h"
#include "ui/resources/icons.h"

namespace tabellon {
namespace {

// Pairs of description and patterns separated by "|"; QtFileFilter turns them into Qt's filter
// string, and the closing "*.*" becomes "*" so that names without a dot also match.
constexpr const char* kDatabaseFilter =
    "database files (*.db3,*.db,*.sdb,*.ddb,*.sqlite,*.sqlite3)|*.db3;*.db;*.sdb;*.ddb;*.sqlite;"
    "*.sqlite3|All files (*.*)|*.*";
constexpr const char* kDriverFilter =
    "SQLite library (libsqlite3.so*)|libsqlite3.so*|Any library (*.so*)|*.so*|Any file (*)|*";

// Offered in this order in the editable collation box; the first name is the one shown until
// another is chosen or typed.
const char* const kCollations[] = {
    "ASCII",   "OCTETS",  "ISO8859_1", "ISO8859_2", "ISO8859_3", "WIN1250", "WIN1251",
    "WIN1252", "WIN1253", "WIN1254",   "DOS437",    "DOS850",    "DOS852",  "DOS857",
    "DOS860",  "DOS861",  "DOS863",    "DOS865",    "DOS737",    "DOS775",  "DOS858",
    "DOS862",  "DOS864",  "DOS866",    "DOS869",
};

// Starts from a default QFont, so only size and weight differ from the application's font.
QFont SizedFont(int points, bool bold) {
    QFont font;
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// A field's label; its access key moves the focus into the field.
QLabel* FieldLabel(const char* text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setFont(SizedFont(9, false));
    label->setBuddy(field);
    return label;
}

}  // namespace

// Adds to the dialog's layout through an unchecked static_cast, so a QVBoxLayout must already be
// set on the dialog; the order of the three Build calls gives the top-to-bottom order.
void ConnectDialog::BuildHeader() {
    auto* header = new QFrame(this);
    header->setFixedHeight(49);
    // Without auto-fill the Window colour set below would not be painted behind the header.
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    header->setPalette(white);
    auto* title = new QLabel(QStringLiteral("Tabellon"), header);
    title->setFont(SizedFont(12, true));
    auto* icon = new QLabel(header);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 0, 8, 0);
    row->addWidget(title);
    // The stretch pushes the program icon to the right edge and leaves the title on the left.
    row->addStretch();
    row->addWidget(icon);
    static_cast<QVBoxLayout*>(layout())->addWidget(header);
}

void ConnectDialog::BuildFields() {
    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(12, 8, 12, 0);
    auto* caption = new QLabel(QStringLiteral("Connection to SQLite3 database:"), body);
    caption->setFont(SizedFont(9, true));
    // The caption spans all three grid columns: label, field and recent button.
    grid->addWidget(caption, 0, 0, 1, 3);

    // AnyFile lets a name that does not exist yet be picked, as the create choice below needs; the
    // driver field uses ExistingFile.
    databaseEdit = new FileNameEdit(QStringLiteral("Select database file"),
                                    QtFileFilter(kDatabaseFilter), QFileDialog::AnyFile, body);
    databaseEdit->setObjectName(QStringLiteral("databaseFileEdit"));
    recentButton = new QToolButton(body);
    recentButton->setObjectName(QStringLiteral("recentFilesButton"));
    recentButton->setAutoRaise(true);
    recentButton->setArrowType(Qt::DownArrow);
    recentButton->setToolTip(QStringLiteral("Recent"));
    // Kept out of the tab order, so the keyboard moves from the database field straight to the
    // checks.
    recentButton->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(FieldLabel("&Database file:", databaseEdit->Edit(), body), 1, 0);
    grid->addWidget(databaseEdit, 1, 1);
    grid->addWidget(recentButton, 1, 2);

    createIfMissingCheck = new QCheckBox(QStringLiteral("c&reate, if file does not exist"), body);
    createIfMissingCheck->setObjectName(QStringLiteral("createIfMissingCheck"));
    auto* choices = new QHBoxLayout;
    choices->addWidget(createIfMissingCheck);
    // Adds the trusted and read-only checks to the same row, after the create check.
    BuildModeChoices(body, choices);
    grid->addLayout(choices, 2, 1, Qt::AlignLeft);

    driverEdit = new FileNameEdit(QStringLiteral("Select DLL driver"), QtFileFilter(kDriverFilter),
                                  QFileDialog::ExistingFile, body);
    driverEdit->setObjectName(QStringLiteral("driverLibraryEdit"));
    grid->addWidget(FieldLabel("D&LL driver:", driverEdit->Edit(), body), 3, 0);
    grid->addWidget(driverEdit, 3, 1);

    collationCombo = new QComboBox(body);
    collationCombo->setObjectName(QStringLiteral("collationCombo"));
    // Editable with NoInsert: a typed collation is used as text but never added to the list.
    collationCombo->setEditable(true);
    collationCombo->setInsertPolicy(QComboBox::NoInsert);
    collationCombo->setFixedWidth(180);
    for (const char* name : kCollations) collationCombo->addItem(QString::fromUtf8(name));
    grid->addWidget(FieldLabel("&User collate:", collationCombo, body), 4, 0);
    grid->addWidget(collationCombo, 4, 1, Qt::AlignLeft);
    // Row 5 is the key row and takes the spare height, which keeps the two links at the bottom
    // whether or not the key field is shown.
    grid->setRowStretch(5, 1);
    // Must come after driverEdit exists, since KeyField reads the driver field at once to decide
    // whether it is shown.
    keyField = new KeyField(*driverEdit, *grid, 5, body);

    webLink = new LinkLabel(QString::fromUtf8(kWebAddress), true, body);
    webLink->setObjectName(QStringLiteral("webLink"));
    mailLink = new LinkLabel(QString::fromUtf8(kMailAddress), false, body);
    mailLink->setObjectName(QStringLiteral("mailLink"));
    // Both links span the label and field columns and start at the left edge.
    grid->addWidget(webLink, 6, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(mailLink, 7, 0, 1, 2, Qt::AlignLeft);
    // Stretch factor 1 gives this body all spare height; the header and the bottom band keep fixed
    // heights.
    static_cast<QVBoxLayout*>(layout())->addWidget(body, 1);
}

void ConnectDialog::BuildBottom() {
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* band = new QWidget(this);
    band->setFixedHeight(38);
    connectButton = new QPushButton(QStringLiteral("&Connect"), band);
    connectButton->setObjectName(QStringLiteral("connectButton"));
    // As the default button, Enter in any field presses Connect.
    connectButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), band);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(12, 0, 12, 0);
    row->addStretch();
    row->addWidget(connectButton);
    row->addWidget(cancelButton);
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->addWidget(rule);
    column->addWidget(band);
}

}  // namespace tabellon
