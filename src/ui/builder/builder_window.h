#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builder/builder_model.h"
#include "builder/select_reader.h"
#include "ui/builder/join_dialog.h"
#include "ui/builder/table_picker.h"

class QAbstractButton;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace tabellon {

class BuilderCanvas;
class DataModule;

// The builder's modal dialogs, replaceable so that its commands run without a user.
struct BuilderDialogs {
    std::function<PickedTable(QWidget* parent, QPoint topLeft,
                              const std::vector<std::string>& names)>
        PickTable = tabellon::PickTable;
    std::function<JoinChoice(QWidget* parent, QPoint centre, const builder::Relation& relation)>
        EditJoin = ShowJoinDialog;
};

// The dialogs every new builder window starts with.
BuilderDialogs& DefaultBuilderDialogs();

// Opens an SQL command window holding the text and runs it there.
using OpenSqlFunction = std::function<void(const std::string& select)>;

// The visual SELECT builder: a hint strip above a scrolling canvas of table boxes and joins.
// Insert (or the pop-up menu) places a table, F3 hands the SELECT to a new SQL window.
class BuilderWindow : public QWidget {
    Q_OBJECT

  public:
    BuilderWindow(DataModule& data, OpenSqlFunction openSql, QWidget* parent = nullptr);
    ~BuilderWindow() override;

    BuilderDialogs& Dialogs() { return dialogs_; }
    BuilderCanvas& Canvas() const { return *canvas_; }

    // The first activation offers the table picker, unless boxes were placed before; later
    // ones do nothing.
    void OfferTableOnFirstActivation();
    // Places a box of the named table with its columns, as the picker does; false when the
    // window has one already, the catalogue holds no such table or a command runs.
    bool AddTable(const std::string& table);
    // Shows a SELECT read back: its boxes, ticks, joins and the clauses kept as text.
    void ShowSelect(const builder::ReadSelect& read);
    // Offers the picker at the screen point and places the chosen table.
    void InsertTable(QPoint topLeft);
    void InsertTableAtCursor();
    void CreateSelect();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Installs the window's filter on the object and every widget below it: a right press
    // anywhere in the window opens the pop-up, before the control under the mouse sees it.
    void WatchRightClicks(QObject& object);
    // The window's outer top-left corner, frame and caption included, on the screen.
    QPoint OuterTopLeft() const;
    // The kept clauses under the canvas, hidden when there are none.
    void ShowKept();
    void EditJoin(const builder::Relation& relation, QAbstractButton& marker);

    DataModule& data_;
    OpenSqlFunction openSql_;
    BuilderDialogs dialogs_;
    BuilderCanvas* canvas_;
    QMenu* popup_;
    QLabel* kept_;
    bool firstActivation_ = true;
};

// The builder the user worked in last, or null when the area has none.
BuilderWindow* LastBuilderWindow(QMdiArea& area);

// Opens a new, independent builder window in the area.
QMdiSubWindow* OpenBuilderWindow(QMdiArea& area, DataModule& data, OpenSqlFunction openSql);

}  // namespace tabellon
