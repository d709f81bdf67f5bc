/*
 * Checks the CSV and JSON exports of ExportQuery from the outside. Each fixture-built test makes
 * an awkwardly named table whose rows hold NULLs, empty text, extreme integers and reals, and
 * blobs, and writes a Python read-back script beside the database. The Python script compares
 * every exported value with what its own sqlite3 module reads for the same query. Tests that need
 * exact bytes read the file directly, and the cancel test checks that a failed export leaves the
 * target file untouched. A plain test pins the text AppendReal and AppendBase64 produce.
 */
#include "services/transfer/data_export.h"

#include <gtest/gtest.h>

#include <atomic>

#include "access/errors.h"
#include "data_module_fixture.h"
#include "file_bytes.h"
#include "run_program.h"

namespace tabellon {
namespace {

using testing::ReadBytes;
using testing::RunProgram;
using testing::ShellWord;
using testing::WriteBytes;

// Reads both exports back with Python's csv and json modules and compares every value with
// what Python's own engine module reads from the database for the same query.
constexpr const char* kReadBack = R"PY(
import base64, csv, json, sqlite3, sys
db, sql, csv_path, json_path = sys.argv[1:5]
cursor = sqlite3.connect(db).execute(sql)
names = [d[0] for d in cursor.description]
rows = cursor.fetchall()
def same(got, want, in_json):
    if want is None:
        return got is None if in_json else got == ''
    if isinstance(want, bytes):
        return got == base64.b64encode(want).decode()
    if isinstance(want, int):
        return (type(got) is int if in_json else True) and int(got) == want
    if isinstance(want, float):
        return (type(got) is float if in_json else True) and float(got) == want
    return got == want
with open(csv_path, newline='', encoding='utf-8') as f:
    records = list(csv.reader(f))
assert records[0] == names, (records[0], names)
assert len(records) - 1 == len(rows), (len(records), len(rows))
for record, row in zip(records[1:], rows):
    for got, want in zip(record, row):
        assert same(got, want, False), ('csv', got, want)
with open(json_path, encoding='utf-8') as f:
    objects = json.load(f)
assert len(objects) == len(rows)
for obj, row in zip(objects, rows):
    assert list(obj.keys()) == names, (list(obj.keys()), names)
    for got, want in zip(obj.values(), row):
        assert same(got, want, True), ('json', got, want)
print('OK', len(rows))
)PY";

// Each test gets this table, its rows and the read-back script from the constructor before its
// body runs.
class DataExportTest : public testing::DataModuleFixture {
  protected:
    DataExportTest() {
        // The table name holds doubled quotes, a space and brackets, and the column names hold a
        // space, a comma and escaped non-ASCII bytes, so both headers and keys must be escaped.
        Exec("CREATE TABLE \"odd \"\"name\"\" [x]\" (\"my col\", \"s\xC3\xA9l\", \"a,b\", n)");
        // Row 3 holds both 64-bit integer limits and 2^53+1, which a double cannot hold exactly.
        // Rows 4 and 5 overflow to infinities and hold the smallest subnormal. Row 6 holds blobs,
        // including an empty one.
        Exec("INSERT INTO \"odd \"\"name\"\" [x]\" VALUES "
             "(NULL, '', 'a,b', 1),"
             "('say \"hi\"', 'line1\r\nline2', '\xC3\xBC\xE6\x9D\xB1', 2),"
             "(9223372036854775807, -9223372036854775808, 9007199254740993, 3),"
             "(0.1, 1.0/3, 1e308*10, 4),"
             "(-1e308*10, 5e-324, 123456789.12345678, 5),"
             "(X'00FF10', X'', zeroblob(5), 6),"
             "(1.0, -0.0, 1e16, 7),"
             "('tab\there', 'back\\slash', char(1, 31, 127), 8)");
        WriteBytes(folder.File("read_back.py"), kReadBack);
    }

    // Exports `sql` both ways and has Python judge the files.
    std::string ReadBack(const std::string& sql) {
        const std::string csv = folder.File("out.csv"), json = folder.File("out.json");
        ExportQuery(data.Connection(), sql, ExportFormat::Csv, csv);
        ExportQuery(data.Connection(), sql, ExportFormat::Json, json);
        // Standard error is merged in, so a failed Python assert shows up in the compared text
        // instead of "OK n".
        return RunProgram("python3 " + ShellWord(folder.File("read_back.py")) + " " +
                          ShellWord(data.DatabaseFile) + " " + ShellWord(sql) + " " +
                          ShellWord(csv) + " " + ShellWord(json) + " 2>&1")
            .out;
    }
};

TEST_F(DataExportTest, TableAndResultReadBackEqualToTheEngine) {
    EXPECT_EQ(ReadBack("SELECT * FROM \"odd \"\"name\"\" [x]\""), "OK 8\n");
    // The alias holds a comma and a space, so the CSV header cell must be quoted to read back as
    // one name.
    EXPECT_EQ(ReadBack("SELECT n * 2 AS \"twice, n\", \"my col\" FROM \"odd \"\"name\"\" [x]\" "
                       "WHERE n > 3 ORDER BY n DESC"),
              "OK 5\n");
    // With no rows, the script still asserts that the CSV header equals the column names and that
    // the JSON array is empty.
    EXPECT_EQ(ReadBack("SELECT * FROM \"odd \"\"name\"\" [x]\" WHERE 0"), "OK 0\n");
}

// The Python read-back reads a NULL and an empty string both as '' in CSV, so the byte-level check
// here is what tells them apart.
TEST_F(DataExportTest, CsvTellsNullFromEmptyTextAndEndsLinesWithCrLf) {
    const std::string path = folder.File("out.csv");
    ExportQuery(data.Connection(),
                "SELECT \"my col\", \"s\xC3\xA9l\", n FROM \"odd \"\"name\"\" [x]\" WHERE n < 3",
                ExportFormat::Csv, path);
    // In row n=1, NULL is an empty field and '' is a quoted "". In row 2, the inner quotes are
    // doubled, and the CRLF inside the value stays inside quotes.
    EXPECT_EQ(ReadBytes(path),
              "my col,s\xC3\xA9l,n\r\n,\"\",1\r\n\"say \"\"hi\"\"\",\"line1\r\nline2\",2\r\n");
}

TEST_F(DataExportTest, StrayBytesBecomeReplacementCharacters) {
    const std::string path = folder.File("out.json");
    ExportQuery(data.Connection(), "SELECT CAST(X'41FF42' AS TEXT) AS t", ExportFormat::Json, path);
    // The one byte that is not valid UTF-8 becomes the three-byte replacement character, and the
    // text around it is kept.
    EXPECT_EQ(ReadBytes(path), "[\n{\"t\":\"A\xEF\xBF\xBD" "B\"}\n]\n");
}

TEST_F(DataExportTest, CancelAndFailureLeaveTheFileAsItWas) {
    // With 5000 rows there is still work left when the flag is checked.
    Exec("CREATE TABLE many AS WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
         "WHERE i < 5000) SELECT i FROM c");
    const std::string path = folder.File("kept.csv");
    WriteBytes(path, "previous");
    // The flag is already set when the call starts, so the export must stop with WorkCancelled.
    const std::atomic<bool> cancel{true};
    EXPECT_THROW(ExportQuery(data.Connection(), "SELECT * FROM many", ExportFormat::Csv, path,
                             WorkControl{nullptr, &cancel}),
                 WorkCancelled);
    EXPECT_THROW(
        ExportQuery(data.Connection(), "SELECT * FROM no_such_table", ExportFormat::Json, path),
        DbError);
    // A statement that returns no rows is also refused with DbError.
    EXPECT_THROW(ExportQuery(data.Connection(), "CREATE TABLE x(a)", ExportFormat::Json, path),
                 DbError);
    EXPECT_EQ(ReadBytes(path), "previous");
    // No file whose name contains ".part-" may be left behind in the folder after a cancel or a
    // failure.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos);
    }
}

TEST(ExportValues, RealsReadBackAsRealsAndBase64Pads) {
    struct RealCase {
        double value;
        const char* text;
    };
    // Whole reals keep ".0" so they read back as reals. 0.30000000000000004 needs all 17 digits to
    // give the same double back.
    for (const RealCase& c : std::vector<RealCase>{{1.0, "1.0"},
                                                  {0.1, "0.1"},
                                                  {1e16, "1e+16"},
                                                  {0.30000000000000004, "0.30000000000000004"},
                                                  {-2.5, "-2.5"}}) {
        std::string out;
        AppendReal(out, c.value);
        EXPECT_EQ(out, c.text);
    }
    // Each byte count shows the padding rule: one byte gives two characters plus "==", two bytes
    // give three plus "=", and three bytes give four with none.
    for (const auto& [bytes, text] : std::vector<std::pair<std::string, std::string>>{
             {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}}) {
        std::string out;
        AppendBase64(out, bytes);
        EXPECT_EQ(out, text);
    }
}

}  // namespace
}  // namespace tabellon
