/*
 * Builds the import dialog and keeps its preview in step with the chosen dialect. The constructor
 * guesses delimiter, quote and header from the file's start. After that, every change to
 * delimiter, quote, encoding or header reruns Survey, which reads the file through RunTransfer and
 * fills the preview and its column headers. ShowTarget runs after each survey and on each edit of
 * the table name, and enables Import only with a survey and a non-blank name. Plan gathers the
 * current choices, with the surveyed names and kinds, for the caller to import once the dialog is
 * accepted.
 */
#include "ui/transfer/import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "text/text_util.h"
#include "ui/qt_text.h"
#include "ui/transfer/transfer_commands.h"

namespace tabellon {
namespace {

// Each item carries its int value as item data, so a choice is read back with currentData and set
// with findData rather than by its index.
QComboBox* Choices(QWidget& parent, const char* name,
                   const std::vector<std::pair<QString, int>>& items) {
    auto* box = new QComboBox(&parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const auto& [caption, value] : items) box->addItem(caption, value);
    return box;
}

// A value not among the items leaves the current choice as it is, so a sniffed character the box
// does not offer keeps the first item.
void Select(QComboBox& box, int value) {
    const int index = box.findData(value);
    if (index >= 0) box.setCurrentIndex(index);
}

}  // namespace

ImportDialog::ImportDialog(QWidget* parent, DataModule& data, std::string file,
                           std::vector<std::string> tables, const std::string& table)
    : QDialog(parent), data_(data), file_(std::move(file)), tables_(std::move(tables)) {
    setObjectName(QStringLiteral("importDialog"));
    setWindowTitle(QStringLiteral("Import %1").arg(QFileInfo(ToQt(file_)).fileName()));
    delimiter_ = Choices(*this, "delimiterBox",
                         {{QStringLiteral("Comma ,"), ','},
                          {QStringLiteral("Semicolon ;"), ';'},
                          {QStringLiteral("Tab"), '\t'},
                          {QStringLiteral("Bar |"), '|'}});
    quote_ = Choices(*this, "quoteBox",
                     {{QStringLiteral("Double quote \""), '"'},
                      {QStringLiteral("Single quote '"), '\''},
                      {QStringLiteral("None"), 0}});
    encoding_ = Choices(*this, "encodingBox",
                        {{QStringLiteral("UTF-8"), static_cast<int>(TextEncoding::Utf8)},
                         {QStringLiteral("Latin-1"), static_cast<int>(TextEncoding::Latin1)}});
    header_ = new QCheckBox(QStringLiteral("First line holds the column &names"), this);
    header_->setObjectName(QStringLiteral("headerBox"));
    emptyAsNull_ = new QCheckBox(QStringLiteral("Empty fields as &NULL (else as empty text)"), this);
    emptyAsNull_->setObjectName(QStringLiteral("emptyAsNullBox"));
    emptyAsNull_->setChecked(true);
    table_ = new QComboBox(this);
    table_->setObjectName(QStringLiteral("tableBox"));
    table_->setEditable(true);
    for (const std::string& name : tables_) table_->addItem(ToQt(name));
    // With no preset table, the file's name without its last suffix is suggested, so sales.old.csv
    // becomes sales.old.
    table_->setEditText(table.empty() ? QFileInfo(ToQt(file_)).completeBaseName() : ToQt(table));
    target_ = new QLabel(this);
    target_->setObjectName(QStringLiteral("targetLabel"));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("surveyMessage"));
    message_->setWordWrap(true);
    preview_ = new QTableWidget(this);
    preview_->setObjectName(QStringLiteral("previewTable"));
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Delimiter:"), delimiter_);
    form->addRow(QStringLiteral("&Quote:"), quote_);
    form->addRow(QStringLiteral("&Encoding:"), encoding_);
    form->addRow(QString(), header_);
    form->addRow(QString(), emptyAsNull_);
    form->addRow(QStringLiteral("&Table:"), table_);
    form->addRow(QString(), target_);
    auto* buttons = new QDialogButtonBox(this);
    import_ = buttons->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole);
    import_->setObjectName(QStringLiteral("importButton"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelImportButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(message_);
    layout->addWidget(preview_, 1);
    layout->addWidget(buttons);
    resize(640, 480);

    // The file's start decides the first guess; a file that cannot be read says so below.
    try {
        const CsvDialect guess = SniffCsv(ReadFileStart(file_));
        // The guess is applied before the change signals are connected, so setting it starts no
        // survey; the single Survey call at the end reads the file once.
        Select(*delimiter_, guess.delimiter);
        Select(*quote_, guess.quote);
        header_->setChecked(guess.header);
    } catch (const CsvError&) {
    }
    for (QComboBox* box : {delimiter_, quote_, encoding_}) {
        // currentIndexChanged fires only on a real change, so choosing the same entry again does
        // not reread the file.
        connect(box, &QComboBox::currentIndexChanged, this, &ImportDialog::Survey);
    }
    connect(header_, &QCheckBox::toggled, this, &ImportDialog::Survey);
    // Editing the table name only relabels the target and rechecks the button; it never rereads
    // the file.
    connect(table_, &QComboBox::editTextChanged, this, &ImportDialog::ShowTarget);
    Survey();
}

CsvDialect ImportDialog::Dialect() const {
    return {static_cast<char>(delimiter_->currentData().toInt()),
            static_cast<char>(quote_->currentData().toInt()), header_->isChecked()};
}

TextEncoding ImportDialog::Encoding() const {
    return static_cast<TextEncoding>(encoding_->currentData().toInt());
}

bool ImportDialog::NewTable() const {
    const std::string name = ToStd(table_->currentText().trimmed());
    for (const std::string& table : tables_) {
        // Names are compared without regard to ASCII case, so Orders matches an existing orders
        // and is not new.
        if (AsciiEqualNoCase(table, name)) return false;
    }
    return true;
}

// The whole file is read once here, so that the types shown hold for every record and a
// record that does not fit is named before anything is imported. A long read shows its progress
// and can be cancelled, as an import can.
void ImportDialog::Survey() {
    // The old survey is dropped first, so a failed or cancelled read leaves no preview and Import
    // disabled.
    survey_.reset();
    message_->clear();
    // The slot is held by a shared pointer that both the job and this method own, so it stays
    // valid whichever of them lets go of it last.
    auto result = std::make_shared<std::optional<CsvSurvey>>();
    const CommandRunner::Outcome outcome = RunTransfer(
        this, data_, QStringLiteral("Reading %1").arg(QFileInfo(ToQt(file_)).fileName()),
        [result, file = file_, dialect = Dialect(), encoding = Encoding()](
            DataModule&, TextLines& lines, const WorkControl& control) {
            try {
                *result = SurveyCsv(file, dialect, encoding, kPreviewRecords, control);
                return 0;
            } catch (const WorkCancelled&) {
                lines.push_back("Reading the file was cancelled");
            } catch (const std::exception& error) {
                lines.push_back(error.what());
            }
            // Every failure returns 1 with one line saying why; that line becomes the message
            // above the preview.
            return 1;
        },
        true);
    if (outcome.result == 0) {
        survey_ = std::move(*result);
    } else if (!outcome.lines.empty()) {
        // Only the first line of the outcome is shown.
        message_->setText(ToQt(outcome.lines.front()));
    }
    // clear removes the items and header labels but keeps the dimensions, so the row and column
    // counts are reset to 0 as well.
    preview_->clear();
    preview_->setRowCount(0);
    preview_->setColumnCount(0);
    if (survey_) {
        const auto columns = static_cast<int>(survey_->names.size());
        preview_->setColumnCount(columns);
        QStringList labels;
        for (int i = 0; i < columns; ++i) {
            // Each header names the column and, on a second line, the name of its surveyed kind,
            // which is the type a new table would give it.
            labels << QStringLiteral("%1\n%2").arg(
                ToQt(survey_->names[static_cast<std::size_t>(i)]),
                QString::fromLatin1(ColumnKindName(survey_->kinds[static_cast<std::size_t>(i)])));
        }
        preview_->setHorizontalHeaderLabels(labels);
        preview_->setRowCount(static_cast<int>(survey_->preview.size()));
        for (int r = 0; r < preview_->rowCount(); ++r) {
            const auto& record = survey_->preview[static_cast<std::size_t>(r)];
            // A short record leaves its trailing cells empty, and a long one is cut to the column
            // count.
            for (int c = 0; c < columns && c < static_cast<int>(record.size()); ++c) {
                preview_->setItem(r, c, new QTableWidgetItem(ToQt(record[static_cast<std::size_t>(c)])));
            }
        }
    }
    ShowTarget();
}

void ImportDialog::ShowTarget() {
    // Import needs a survey and a table name that is not blank after trimming.
    const bool ready = survey_.has_value() && !table_->currentText().trimmed().isEmpty();
    import_->setEnabled(ready);
    if (!survey_) {
        target_->clear();
        return;
    }
    // The label says whether the records make a new table or go into an existing one, and how many
    // records the survey counted.
    target_->setText(NewTable() ? QStringLiteral("A new table with the types shown; %1 records")
                                      .arg(survey_->records)
                                : QStringLiteral("Into the existing table; %1 records")
                                      .arg(survey_->records));
}

CsvImportPlan ImportDialog::Plan() const {
    CsvImportPlan plan;
    plan.file = file_;
    plan.dialect = Dialect();
    plan.encoding = Encoding();
    plan.emptyAsNull = emptyAsNull_->isChecked();
    plan.table = ToStd(table_->currentText().trimmed());
    // newTable is decided from the name now in the box, so it matches what the target label shows.
    plan.newTable = NewTable();
    // Without a survey the names and kinds stay empty.
    if (survey_) {
        plan.names = survey_->names;
        plan.kinds = survey_->kinds;
    }
    return plan;
}

}  // namespace tabellon
