#pragma once

#include <Qsci/qsciscintilla.h>

#include <string>
#include <vector>

class QsciLexerSQL;

namespace tabellon {

// The SQL command editor: fixed-width font, line numbers, SQL colouring, the edge line at
// column 128. Tells user edits (typing, deleting, pasting, undo, redo) apart from text the
// program sets, which must not count as the user's change.
class CommandEditor : public QsciScintilla {
    Q_OBJECT
  public:
    explicit CommandEditor(QWidget* parent = nullptr);

    // The text as lines, whatever line ends it holds.
    std::vector<std::string> Lines() const;
    // Replaces the text with the lines and forgets the undo history and bookmarks.
    void SetLines(const std::vector<std::string>& lines);
    // Empties the text, the undo history and the bookmarks.
    void ClearAll();

  signals:
    // The user changed the text.
    void userEdited();

  private:
    QsciLexerSQL* lexer_;
    int programChanges_ = 0;
};

}  // namespace tabellon
