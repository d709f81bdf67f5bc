#pragma once

#include <QDialog>
#include <QPoint>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace tabellon {

// What the picker answers: OK with a table name, or Cancel (name empty).
struct PickedTable {
    int result = 2;
    std::string name;
};

// The modal "Select table" list of the tables that may still be placed.
class TablePicker : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    // The list is filled and its first row selected.
    TablePicker(const std::vector<std::string>& names, QWidget* parent = nullptr);

    // The answer once the dialog has closed: without a selected row it is Cancel, however the
    // dialog closed.
    PickedTable Outcome() const;

  public slots:
    void reject() override { done(kCancel); }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    int FittingWidth() const;

    QListWidget* list_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Shows the picker with its top-left corner at the screen point and waits for the answer.
PickedTable PickTable(QWidget* parent, QPoint topLeft, const std::vector<std::string>& names);

}  // namespace tabellon
