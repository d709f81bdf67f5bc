#pragma once

#include <QWidget>
#include <string>

class QLabel;
class QLineEdit;
class QTextBrowser;

namespace tabellon {

// The program's own SQL reference, for systems without a viewer for the help document: a
// window showing sql_help.html with a find field (Enter finds the next match, from the top
// again after the last).
class SqlHelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit SqlHelpWindow(QWidget* parent);

    // Shows the file; a missing file is said in the window.
    void Load(const std::string& path);
    // Selects the next match after the current one; false when the text holds none.
    bool FindNext(const QString& text);

  private:
    QLineEdit* find_;
    QTextBrowser* text_;
    QLabel* outcome_;
};

// Where the reference is looked for: beside the executable, then in the shared data folder of
// an installed program (../share/tabellon). Empty when it is in neither.
std::string SqlHelpPath(const std::string& exeDir);

// Shows the one help window of the parent, creating it when needed.
SqlHelpWindow* ShowSqlHelpWindow(QWidget* parent, const std::string& exeDir);

}  // namespace tabellon
