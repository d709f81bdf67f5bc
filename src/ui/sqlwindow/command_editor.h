#pragma once

#include <Qsci/qsciscintilla.h>

#include <string>
#include <vector>

class QsciAPIs;
class QsciLexerSQL;

namespace tabellon {

// The SQL command editor: fixed-width font, line numbers, SQL colouring, the edge line at
// column 128, completion of keywords and of the database's table and column names. Tells user edits (typing, deleting, pasting, undo, redo) apart from text the
// program sets, which must not count as the user's change.
class CommandEditor : public QsciScintilla {
    Q_OBJECT
  public:
    explicit CommandEditor(QWidget* parent = nullptr);
    ~CommandEditor() override;

    // The text as lines, whatever line ends it holds.
    std::vector<std::string> Lines() const;
    // Replaces the text with the lines and forgets the undo history and bookmarks.
    void SetLines(const std::vector<std::string>& lines);
    // Empties the text, the undo history and the bookmarks.
    void ClearAll();
    // Replaces the whole text with the lines as one edit that Ctrl+Z takes back: what a command
    // of the window (a template, clear, load, convert) puts in place of the user's text.
    void ReplaceLines(const std::vector<std::string>& lines);

  signals:
    // The user changed the text.
    void userEdited();

  public:
    // Whether the completion list has its words ready (they are prepared in the background).
    bool CompletionReady() const { return completionReady_; }

  private:
    // The keywords and the database's names as they are now.
    void PrepareCompletion();
    // Widens the line-number gutter so that the largest number shows whole.
    void FitGutter();

    QsciLexerSQL* lexer_;
    QsciAPIs* apis_;
    bool completionReady_ = false;
    int programChanges_ = 0;
};

}  // namespace tabellon
