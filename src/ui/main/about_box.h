#pragma once

#include <QDialog>
#include <functional>

class QUrl;

namespace tabellon {

// The about box: product title and icon on a white band, the description, the build's version,
// the maker's web and mail links where the build names them, and OK (also Escape) to close it.
class AboutBox : public QDialog {
    Q_OBJECT
  public:
    using UrlOpener = std::function<void(const QUrl&)>;
    AboutBox(QWidget* parent, UrlOpener openUrl);

    static constexpr int kWidth = 432;
    static constexpr int kHeight = 278;
};

// Shows the about box modally; it is destroyed when closed.
void ShowAboutBox(QWidget* parent, const AboutBox::UrlOpener& openUrl);

}  // namespace tabellon
