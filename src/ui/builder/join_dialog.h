#pragma once

#include <QDialog>
#include <QPoint>

#include "builder/builder_model.h"

class QRadioButton;

namespace tabellon {

// How the join dialog closed, and the kind chosen (valid after OK).
struct JoinChoice {
    builder::JoinOutcome outcome = builder::JoinOutcome::Cancel;
    int kind = builder::kInnerJoin;
};

// The modal "Set Join" dialog: the two sides, inner or left join, and deleting the join.
class JoinDialog : public QDialog {
    Q_OBJECT

  public:
    JoinDialog(const builder::Relation& relation, QWidget* parent = nullptr);

    int Kind() const;
    JoinChoice Choice() const;

  public slots:
    void reject() override { done(static_cast<int>(builder::JoinOutcome::Cancel)); }

  private:
    QRadioButton* inner_;
    QRadioButton* left_;
};

// Shows the dialog centred on the screen point and waits for the answer.
JoinChoice ShowJoinDialog(QWidget* parent, QPoint centre, const builder::Relation& relation);

}  // namespace tabellon
