/*
 * Finds a command's named parameters and asks for their values in one modal form.
 * AskParameterValues takes a list of names, such as CommandParameterNames gives. It answers a map
 * from each name to the text typed for it, empty fields included, or nullopt on Cancel.
 */
#include "ui/sqlwindow/param_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "access/sql_params.h"
#include "ui/qt_text.h"

namespace tabellon {

std::vector<std::string> CommandParameterNames(std::string_view text) {
    std::vector<std::string> names;
    for (std::string& name : ParseSQLParams(text).names) {
        // A linear search keeps the order in which names are first seen. For "a = :x or b = :x and
        // c = :y" the result is x, y.
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

std::optional<std::map<std::string, std::string>> AskParameterValues(
    QWidget* parent, const std::vector<std::string>& names,
    const std::map<std::string, std::string>& previous) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ParamDialog"));
    dialog.setWindowTitle(QStringLiteral("Parameters"));
    auto* form = new QFormLayout(&dialog);
    form->addRow(new QLabel(QStringLiteral("Values of the command's parameters (as text):")));
    std::vector<QLineEdit*> edits;
    for (const std::string& name : names) {
        auto* edit = new QLineEdit(&dialog);
        edit->setObjectName(QStringLiteral("param_") + ToQt(name));
        // A name with no value given before starts with an empty field.
        if (const auto known = previous.find(name); known != previous.end()) {
            edit->setText(ToQt(known->second));
        }
        form->addRow(QStringLiteral(":") + ToQt(name), edit);
        edits.push_back(edit);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Cancel or closing the dialog answers nullopt, so the caller's previous values stay as they
    // were.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::map<std::string, std::string> values;
    // The edits follow the names index for index. A name given twice keeps the text of its last
    // field.
    for (std::size_t i = 0; i < names.size(); ++i) values[names[i]] = ToStd(edits[i]->text());
    return values;
}

}  // namespace tabellon
