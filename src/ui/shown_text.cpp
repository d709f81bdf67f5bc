/*
 * Turns a name into display text by walking its code points and replacing each hidden one with a
 * visible escape; the UTF-8 overload converts with ToQt and calls the QString one.
 */
#include "ui/shown_text.h"

#include <QList>

#include "ui/qt_text.h"

namespace tabellon {
namespace {

bool Hidden(char32_t c) {
    // The C0 controls, DEL and the C1 controls.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    // Zero-width marks, directional marks, embeddings, overrides and isolates, separators.
    if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
        (c >= 0x2060 && c <= 0x2069) || c == 0x061C || c == 0xFEFF) {
        return true;
    }
    // Catches the remaining format characters not listed above, such as the soft hyphen U+00AD.
    return QChar::category(c) == QChar::Other_Format;
}

QString Escape(char32_t c) {
    switch (c) {
        case U'\n':
            return QStringLiteral("\\n");
        case U'\r':
            return QStringLiteral("\\r");
        case U'\t':
            return QStringLiteral("\\t");
        default:
            break;
    }
    const QString digits = QString::number(uint(c), 16).toUpper();
    if (c < 0x100) return QStringLiteral("\\x") + digits.rightJustified(2, u'0');
    return QStringLiteral("\\u") + digits.rightJustified(4, u'0');
}

}  // namespace

QString ShownText(const QString& name) {
    QString shown;
    // The reservation is only a lower bound: each escape lengthens the result.
    shown.reserve(name.size());
    for (char32_t c : name.toUcs4()) {
        if (Hidden(c)) {
            shown += Escape(c);
        } else {
            shown += QString::fromUcs4(&c, 1);
        }
    }
    return shown;
}

QString ShownText(std::string_view utf8) {
    return ShownText(ToQt(utf8));
}

}  // namespace tabellon
