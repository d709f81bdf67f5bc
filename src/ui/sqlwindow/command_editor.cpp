#include "ui/sqlwindow/command_editor.h"

#include <Qsci/qsciapis.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexersql.h>

#include <QFontDatabase>
#include <algorithm>

#include "text/text_util.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/completion_words.h"

namespace tabellon {
namespace {

constexpr int kTextPoints = 10;
constexpr int kGutterPoints = 8;
// The least gutter width; it grows as the line numbers get longer.
constexpr int kGutterWidth = 45;
// Room beside the widest number.
constexpr int kGutterPadding = 10;
constexpr int kEdgeColumn = 128;
// Characters typed before the list of completions offers itself.
constexpr int kCompletionThreshold = 2;
// The lexer's set of keywords.
constexpr int kKeywordSet = 1;

}  // namespace

CommandEditor::CommandEditor(QWidget* parent)
    : QsciScintilla(parent), lexer_(new QsciLexerSQL(this)), apis_(new QsciAPIs(lexer_)) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(kTextPoints);
    lexer_->setDefaultFont(font);
    lexer_->setFont(font);
    setLexer(lexer_);
    setUtf8(true);
    setEolMode(EolUnix);
    setFrameShape(QFrame::NoFrame);
    setMarginType(0, NumberMargin);
    setMarginWidth(0, kGutterWidth);
    QFont gutter = font;
    gutter.setPointSize(kGutterPoints);
    setMarginsFont(gutter);
    setMarginWidth(1, 0);
    connect(this, &QsciScintilla::linesChanged, this, &CommandEditor::FitGutter);
    // The horizontal scroll bar shows only once a line is wider than the editor.
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    // The program's Ctrl+Shift+T (reopen a closed window) must reach the window's menu; the
    // editor would take it for copying the line.
    if (QsciCommand* lineCopy = standardCommands()->boundTo(
            QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_T).toCombined())) {
        lineCopy->setKey(0);
    }
    setEdgeMode(EdgeLine);
    setEdgeColumn(kEdgeColumn);
    connect(this, &QsciScintilla::textChanged, this, [this] {
        if (programChanges_ == 0) emit userEdited();
    });
    setAutoCompletionSource(AcsAPIs);
    setAutoCompletionThreshold(kCompletionThreshold);
    setAutoCompletionCaseSensitivity(false);
    setAutoCompletionReplaceWord(true);
    connect(apis_, &QsciAPIs::apiPreparationFinished, this, [this] { completionReady_ = true; });
    connect(&CompletionWords::Instance(), &CompletionWords::changed, this,
            &CommandEditor::PrepareCompletion);
    PrepareCompletion();
}

CommandEditor::~CommandEditor() {
    // The words are prepared on a thread of the editor component's own, which must not outlive
    // the lists it reads.
    apis_->cancelPreparation();
}

void CommandEditor::PrepareCompletion() {
    completionReady_ = false;
    // A preparation still going reads the list that is about to change.
    apis_->cancelPreparation();
    apis_->clear();
    const QString keywords = QString::fromLatin1(lexer_->keywords(kKeywordSet));
    for (const QString& keyword : keywords.split(u' ', Qt::SkipEmptyParts)) {
        apis_->add(keyword.toUpper());
    }
    for (const QString& name : CompletionWords::Instance().Names()) apis_->add(name);
    apis_->prepare();
}

std::vector<std::string> CommandEditor::Lines() const {
    return SplitLines(ToStd(text()));
}

void CommandEditor::SetLines(const std::vector<std::string>& lines) {
    ++programChanges_;
    setText(ToQt(JoinLines(lines, "\n")));
    // A view scrolled sideways in the old text would cut the start off every new line.
    SendScintilla(SCI_SETXOFFSET, 0);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    markerDeleteAll();
    --programChanges_;
}

void CommandEditor::FitGutter() {
    // Nines are as wide as any digit in the fixed-width gutter font; one more keeps the width
    // from changing at each new digit count.
    const QByteArray widest(QString::number(lines()).size() + 1, '9');
    const long digitsWidth = SendScintilla(
        SCI_TEXTWIDTH, static_cast<unsigned long>(STYLE_LINENUMBER), widest.constData());
    const int width = std::max(kGutterWidth, static_cast<int>(digitsWidth) + kGutterPadding);
    if (width != marginWidth(0)) setMarginWidth(0, width);
}

void CommandEditor::ClearAll() {
    SetLines({});
}

void CommandEditor::ReplaceLines(const std::vector<std::string>& lines) {
    // setText would forget the undo history; a target replaced inside one undo action is a
    // single step back.
    const std::string joined = JoinLines(lines, "\n");
    ++programChanges_;
    beginUndoAction();
    SendScintilla(SCI_SETTARGETRANGE, 0UL, SendScintilla(SCI_GETLENGTH));
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(joined.size()), joined.c_str());
    endUndoAction();
    SendScintilla(SCI_GOTOPOS, 0UL);
    SendScintilla(SCI_SETXOFFSET, 0);
    --programChanges_;
}

}  // namespace tabellon
