#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "services/transfer/csv_import.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tabellon {

class DataModule;

// Shows how a delimited text file will be read before anything is imported: the guessed
// delimiter, quote, header and encoding (each changeable), a preview of the first records
// under the column names and the types a new table gets, whether empty fields become NULL,
// and the target table (a name not among the existing tables makes a new one). A file that
// cannot be read as chosen shows why, naming the line, and cannot be imported. The file is read
// on the command runner's thread, with progress and Cancel when it takes a while.
class ImportDialog : public QDialog {
    Q_OBJECT
  public:
    ImportDialog(QWidget* parent, DataModule& data, std::string file,
                 std::vector<std::string> tables, const std::string& table);

    // What to import as the dialog shows it now.
    CsvImportPlan Plan() const;

    static constexpr std::size_t kPreviewRecords = 20;

  private:
    void Survey();
    void ShowTarget();
    CsvDialect Dialect() const;
    TextEncoding Encoding() const;
    bool NewTable() const;

    DataModule& data_;
    std::string file_;
    std::vector<std::string> tables_;
    std::optional<CsvSurvey> survey_;
    QComboBox* delimiter_ = nullptr;
    QComboBox* quote_ = nullptr;
    QCheckBox* header_ = nullptr;
    QComboBox* encoding_ = nullptr;
    QCheckBox* emptyAsNull_ = nullptr;
    QComboBox* table_ = nullptr;
    QLabel* target_ = nullptr;
    QLabel* message_ = nullptr;
    QTableWidget* preview_ = nullptr;
    QPushButton* import_ = nullptr;
};

}  // namespace tabellon
