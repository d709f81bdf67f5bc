#pragma once

#include <QLabel>

namespace tabellon {

// A blue label with a hand pointer that reports a left click.
class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    LinkLabel(const QString& text, bool underlined, QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace tabellon
