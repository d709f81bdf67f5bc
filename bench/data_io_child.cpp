// The measured side of data_io_bench: imports a CSV file into table t of a new database as the
// import dialog does (dialect guessed, the whole file read once for the column types), or writes
// a database's whole script.
#include <cstring>
#include <string>

#include "access/db_connection.h"
#include "services/transfer/csv_import.h"
#include "services/transfer/database_script.h"

namespace tabellon::bench {
namespace {

constexpr int kRows = 1000000;

int ImportChild(const std::string& csv, const std::string& database) {
    DbConnection db;
    db.SetDriverPath("libsqlite3.so.0");
    db.SetDatabase(database);
    db.Open();
    CsvImportPlan plan;
    plan.file = csv;
    plan.dialect = SniffCsv(ReadFileStart(csv));
    plan.table = "t";
    const CsvSurvey survey = SurveyCsv(csv, plan.dialect, plan.encoding, 20);
    plan.names = survey.names;
    plan.kinds = survey.kinds;
    const std::int64_t rows = ImportCsv(db, plan);
    db.Close();
    return rows == kRows ? 0 : 1;
}

int DumpChild(const std::string& database, const std::string& script) {
    DbConnection db;
    db.SetDriverPath("libsqlite3.so.0");
    db.SetDatabase(database);
    db.Open();
    WriteDatabaseScript(db, script);
    db.Close();
    return 0;
}

}  // namespace
}  // namespace tabellon::bench

int main(int argc, char** argv) {
    using namespace tabellon::bench;
    if (argc == 4 && std::strcmp(argv[1], "--import") == 0) return ImportChild(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--dump") == 0) return DumpChild(argv[2], argv[3]);
    return 2;
}
