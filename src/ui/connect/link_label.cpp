/*
 * Styles a QLabel as a blue link, underlined on request, with a hand pointer, and emits clicked
 * when a left button is released over it.
 */
#include "ui/connect/link_label.h"

#include <QMouseEvent>

namespace tabellon {

LinkLabel::LinkLabel(const QString& text, bool underlined, QWidget* parent) : QLabel(text, parent) {
    QFont shown = font();
    shown.setUnderline(underlined);
    setFont(shown);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::blue);
    setPalette(colours);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the label after pressing on it cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QLabel::mouseReleaseEvent(event);
}

}  // namespace tabellon
