/*
 * Builds the fixed-size About dialog: a white header with the product name on the left and the
 * program icon on the right, a body with the description, version and optional links, a separator
 * rule, and a strip holding OK. Fonts come from the Arial helper at fixed point sizes. Each link
 * opens its address through the UrlOpener callback given to the constructor. ShowAboutBox shows
 * the dialog modally and destroys it when it closes.
 */
#include "ui/main/about_box.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/connect/link_label.h"
#include "ui/resources/icons.h"

namespace tabellon {
namespace {

// Fixed heights of the header band and the button strip, and the icon's side in pixels.
constexpr int kHeaderHeight = 49;
constexpr int kBottomHeight = 38;
constexpr int kIconSize = 32;

// Three description lines, joined with newlines and shown as plain text.
const char* const kDescription[] = {
    "Linux application to manage SQLite3 database. Development tool for ",
    "managing all database objects (tables, views, indexes, triggers).",
    "Export schema and data to InterBASE, Firebird and other databases.",
};

QFont Arial(int points, bool bold = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// Auto-fill with a palette set to white and black paints the header white behind the title,
// whatever the window style.
QWidget* CreateHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("aboutHeader"));
    header->setFixedHeight(kHeaderHeight);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(palette);
    auto* title = new QLabel(QStringLiteral("Tabellon"));
    title->setObjectName(QStringLiteral("productName"));
    title->setFont(Arial(12, true));
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("programIcon"));
    icon->setPixmap(ProgramIcon().pixmap(kIconSize, kIconSize));
    icon->setFixedSize(kIconSize, kIconSize);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(title);
    layout->addStretch(1);
    layout->addWidget(icon);
    return header;
}

}  // namespace

AboutBox::AboutBox(QWidget* parent, UrlOpener openUrl) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    setObjectName(QStringLiteral("aboutBox"));
    setFixedSize(kWidth, kHeight);

    auto* description = new QLabel;
    description->setObjectName(QStringLiteral("descriptionLabel"));
    QStringList lines;
    // Each line is read as UTF-8 and the lines are joined with single newlines.
    for (const char* line : kDescription) lines << QString::fromUtf8(line);
    description->setText(lines.join(u'\n'));
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    description->setFont(Arial(10));
    // 409 x 64 holds the three lines in Arial; a wider stand-in font wraps them, and the label
    // grows rather than cutting the last line off.
    description->setFixedWidth(409);
    description->setMinimumHeight(64);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Version text comes from the TABELLON_VERSION macro.
    auto* version = new QLabel(QStringLiteral("Version ") + QString::fromUtf8(TABELLON_VERSION));
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setFont(Arial(9));

    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QWidget;
    bottom->setFixedHeight(kBottomHeight);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(8, 4, 8, 6);
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(11, 10, 11, 4);
    body->setSpacing(6);
    body->addWidget(description);
    body->addWidget(version, 0, Qt::AlignLeft);
    // A placeholder address would send the user nowhere: links only for addresses a build names.
    const auto addLink = [&](const char* name, const char* address, bool web) {
        const QString text = QString::fromUtf8(address);
        if (text.isEmpty()) return;
        auto* link = new LinkLabel(text, web);
        link->setObjectName(QString::fromLatin1(name));
        link->setFont(Arial(9));
        const QUrl url(web ? text : QStringLiteral("mailto:") + text);
        connect(link, &LinkLabel::clicked, this, [url, openUrl] { openUrl(url); });
        body->addWidget(link, 0, Qt::AlignLeft);
    };
    addLink("webLink", TABELLON_WEB_ADDRESS, true);
    addLink("mailLink", TABELLON_MAIL_ADDRESS, false);
    body->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateHeader());
    layout->addLayout(body, 1);
    layout->addWidget(rule);
    layout->addWidget(bottom);
}

// The dialog lives on the stack and exec blocks until it is closed, after which it is destroyed.
void ShowAboutBox(QWidget* parent, const AboutBox::UrlOpener& openUrl) {
    AboutBox box(parent, openUrl);
    // Centred on the main window: a dialog with a parent is placed over it.
    box.exec();
}

}  // namespace tabellon
