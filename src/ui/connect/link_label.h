#pragma once

#include <QLabel>

namespace tabellon {

// The maker's addresses, shown by the connect dialog and the about box.
inline constexpr const char* kWebAddress = "https://tabellon.example";
inline constexpr const char* kMailAddress = "info@tabellon.example";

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
