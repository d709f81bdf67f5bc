/*
 * These tests cover the rules that turn a results list back into a command. A definition line gets
 * a drop line in front of it, a SELECT of the kind Show data writes becomes INSERT statements, and
 * anything else gives nothing. DecideConvert collapses blank pairs outside quotes, then picks the
 * kind; MakeDropLine and TableAfterFrom keep quoted names whole. ConvertResults and DefinitionText
 * run against a real database through the fixture. The last tests cover the template texts, their
 * menu tree, and ReadSqlFile's line splitting and UTF-8 refusals.
 */
#include "services/sql/convert_rules.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data_module_fixture.h"
#include "services/catalogue/object_commands.h"
#include "services/files/sql_file.h"
#include "services/sql/sql_templates.h"

namespace tabellon::testing {
namespace {

using Lines = std::vector<std::string>;

// Pairs a first results line with the drop line DecideConvert should put first.
struct DropCase {
    const char* firstLine;
    const char* dropLine;  // empty: Convert leaves the command editor empty
};

// The first results line decides; the drop line is the first command line.
TEST(ConvertRules, DropLineOfEachKindOfDefinition) {
    // CREATE may be in any case, but the drop line is in capitals. Only table drops come out
    // commented with "-- ", while index, view and trigger drops are live. UNIQUE INDEX still gives
    // a plain DROP INDEX.
    const DropCase cases[] = {
        {"CREATE TABLE orders (id INTEGER)", "-- DROP TABLE orders;"},
        {"create table t(a)", "-- DROP TABLE t;"},
        {"CREATE UNIQUE INDEX ix_name ON t(name)", "DROP INDEX ix_name;"},
        {"create unique index ix ON t(name)", "DROP INDEX ix;"},
        {"CREATE INDEX ix_a ON t(a)", "DROP INDEX ix_a;"},
        {"CREATE VIEW sales AS SELECT", "DROP VIEW sales;"},
        {"CREATE TRIGGER tr1 AFTER INSERT ON t", "DROP TRIGGER tr1;"},
        // Pairs of blanks collapse before the prefix is looked for.
        {"CREATE  TABLE  t2 (a)", "-- DROP TABLE t2;"},
        // One pass only: four blanks become two, and the prefix is not there.
        {"CREATE    TABLE t3(a)", ""},
        // Quoted names are read whole, with their quotes.
        {"CREATE TABLE \"order items\" (id)", "-- DROP TABLE \"order items\";"},
        {"CREATE TABLE [hv order](id)", "-- DROP TABLE [hv order];"},
        {"CREATE VIEW `my view` AS SELECT 1", "DROP VIEW `my view`;"},
        {"CREATE TABLE \"say \"\"hi\"\" (x)\"(a)", "-- DROP TABLE \"say \"\"hi\"\" (x)\";"},
        {"CREATE TABLE main.\"a b\" (x)", "-- DROP TABLE main.\"a b\";"},
        {"CREATE TABLE \"Größe\"(x)", "-- DROP TABLE \"Größe\";"},
        // IF NOT EXISTS gives a drop line that tolerates a missing object.
        {"CREATE TABLE IF NOT EXISTS t (a)", "-- DROP TABLE IF EXISTS t;"},
        {"create view if not exists v as select 1", "DROP VIEW IF EXISTS v;"},
        {"CREATE UNIQUE INDEX IF NOT EXISTS \"u x\" ON t(a)", "DROP INDEX IF EXISTS \"u x\";"},
        {"CREATE TRIGGER IF NOT EXISTS tr BEFORE DELETE ON t", "DROP TRIGGER IF EXISTS tr;"},
        // Neither a definition nor a SELECT.
        {"results:", ""},
        {"CREATE TEMP TABLE x(a)", ""},
        {"", ""},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.firstLine);
        const ConvertDecision decision = DecideConvert(c.firstLine);
        // An empty drop line means Nothing is expected, and then decision.line is not checked.
        if (*c.dropLine == '\0') {
            EXPECT_EQ(decision.kind, ConvertDecision::Nothing);
        } else {
            EXPECT_EQ(decision.kind, ConvertDecision::DropAndDefinition);
            EXPECT_EQ(decision.line, c.dropLine);
        }
    }
}

TEST(ConvertRules, MakeDropLineNeedsItsPrefixAtTheStart) {
    // The prefix matches only at the very start, but in any case. Blanks after it are skipped. The
    // "-- " that DecideConvert puts before table drops is not made here.
    EXPECT_EQ(MakeDropLine("CREATE VIEW ", "  CREATE VIEW v AS SELECT 1"), "");
    EXPECT_EQ(MakeDropLine("CREATE TABLE ", "CREATE VIEW v"), "");
    EXPECT_EQ(MakeDropLine("create table ", "CREATE TABLE t"), "DROP TABLE t;");
    EXPECT_EQ(MakeDropLine("CREATE TABLE ", "CREATE TABLE   spaced (a)"), "DROP TABLE spaced;");
}

TEST(ConvertRules, TableAfterFromReadsQuotedNamesWhole) {
    // The name after "FROM " stops at a blank, "(" or ";" unless it is quoted, in which case it
    // runs to the closing quote. Lower-case "from" is not found.
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT * FROM t", "t"},
        {"SELECT * FROM customer WHERE id = 1", "customer"},
        {"SELECT * FROM t(", "t"},
        {"SELECT * FROM \"order items\"", "\"order items\""},
        {"SELECT * FROM [a b] WHERE 1", "[a b]"},
        {"SELECT * FROM `x y`", "`x y`"},
        // A block of a run of several statements is named by its statement, ";" and all.
        {"SELECT * FROM tm;", "tm"},
        {"SELECT * FROM \"a;b\";", "\"a;b\""},
        {"SELECT 1", ""},
        {"SELECT * from t", ""},  // the text Show data writes has FROM in capitals
    };
    for (const auto& [line, table] : cases) EXPECT_EQ(TableAfterFrom(line), table) << line;
}

TEST(ConvertRules, CollapseBlankPairsInOnePass) {
    // One pass turns each pair into one blank, so three blanks give two (a pair plus a single) and
    // four also give two (two pairs). Single blanks, even at the edges, stay.
    EXPECT_EQ(CollapseBlankPairs("a  b"), "a b");
    EXPECT_EQ(CollapseBlankPairs("a   b"), "a  b");
    EXPECT_EQ(CollapseBlankPairs("a    b"), "a  b");
    EXPECT_EQ(CollapseBlankPairs(" a b "), " a b ");
}

// Blanks inside a literal or a quoted name belong to a value or a name: collapsing them would
// drop another object or re-run the SELECT for other rows.
TEST(ConvertRules, BlanksInsideLiteralsAndQuotedNamesStay) {
    // Inside '', "", [] and `` the blanks are kept; an unclosed literal keeps them to the end of
    // the line.
    EXPECT_EQ(CollapseBlankPairs("SELECT  'a  b',  \"c  d\"  [e  f]  `g  h`"),
              "SELECT 'a  b', \"c  d\" [e  f] `g  h`");
    EXPECT_EQ(CollapseBlankPairs("x  'open  literal"), "x 'open  literal");

    const ConvertDecision drop = DecideConvert("CREATE  VIEW  \"sales  2024\" AS SELECT 1");
    EXPECT_EQ(drop.kind, ConvertDecision::DropAndDefinition);
    EXPECT_EQ(drop.line, "DROP VIEW \"sales  2024\";");

    // For a SELECT, line is the collapsed text and table is the quoted name as written, blanks
    // included.
    const ConvertDecision inserts =
        DecideConvert("SELECT * FROM \"order  items\"  WHERE name = 'x  y'");
    EXPECT_EQ(inserts.kind, ConvertDecision::Inserts);
    EXPECT_EQ(inserts.line, "SELECT * FROM \"order  items\" WHERE name = 'x  y'");
    EXPECT_EQ(inserts.table, "\"order  items\"");
}

TEST(ShowData, CommandQuotesOnlyNamesThatNeedIt) {
    // Plain names stay bare. A blank or the keyword order forces double quotes, and a quote inside
    // the name is doubled.
    EXPECT_EQ(ShowDataCommand("customer"), "SELECT * FROM customer");
    EXPECT_EQ(ShowDataCommand("order items"), "SELECT * FROM \"order items\"");
    EXPECT_EQ(ShowDataCommand("order"), "SELECT * FROM \"order\"");
    EXPECT_EQ(ShowDataCommand("a\"b"), "SELECT * FROM \"a\"\"b\"");
}

class ConvertWithDataTest : public DataModuleFixture {};

TEST_F(ConvertWithDataTest, SelectBecomesInsertsAndDefinitionGetsItsDropLine) {
    Exec(
        "CREATE TABLE \"order items\" (id INTEGER, note TEXT);"
        "INSERT INTO \"order items\" VALUES (1, 'it''s');");
    // The row values in the expected INSERT come from the table, not from the "header" and "rows"
    // lines, so ConvertResults runs the SELECT again itself; afterwards no query is left open.
    data.Disconnect();
    const Lines inserts =
        ConvertResults(data, {ShowDataCommand("order items"), "header", "rows", ""});
    // The text value's quote is doubled in the SQL literal; columns come on their own line before
    // VALUES.
    EXPECT_EQ(inserts,
              (Lines{"INSERT INTO \"order items\"", "(id, note) ", "VALUES(1, 'it''s');", ""}));
    EXPECT_FALSE(data.QueryOpen());

    // A definition keeps its lines unchanged, after the drop line and a one-blank line.
    EXPECT_EQ(
        ConvertResults(data, {"CREATE TABLE \"order items\" (id)", ";"}),
        (Lines{"-- DROP TABLE \"order items\";", " ", "CREATE TABLE \"order items\" (id)", ";"}));
    // A first line that is neither a definition nor a SELECT, and an empty list, both give nothing
    // and report no message.
    EXPECT_EQ(ConvertResults(data, {"results:", "x"}), Lines{});
    EXPECT_EQ(ConvertResults(data, {}), Lines{});
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ConvertWithDataTest, DefinitionTextOfATableWithItsIndexesAndTriggers) {
    Exec(
        "CREATE TABLE \"it's\" (id INTEGER, name TEXT UNIQUE);"
        "CREATE INDEX ix ON \"it's\"(id);"
        "CREATE TRIGGER tr AFTER INSERT ON \"it's\" BEGIN SELECT 1; END;");
    // Each sqlite_master row's sql is followed by CR LF ";" CR LF, in row order; the module ends
    // disconnected.
    const std::string text =
        DefinitionText(data, "select * from sqlite_master where tbl_name='it''s'");
    EXPECT_EQ(text,
              "CREATE TABLE \"it's\" (id INTEGER, name TEXT UNIQUE)\r\n;\r\n"
              "\r\n;\r\n"  // the automatic index of UNIQUE has no statement
              "CREATE INDEX ix ON \"it's\"(id)\r\n;\r\n"
              "CREATE TRIGGER tr AFTER INSERT ON \"it's\" BEGIN SELECT 1; END\r\n;\r\n");
    EXPECT_FALSE(data.Connected());
}

TEST(SqlTemplates, EveryTemplateLineForLine) {
    // The body shared by all eight trigger templates; withBody puts the template's own first line
    // in front of it.
    const Lines trigger = {"FOR EACH ROW WHEN expression", "BEGIN",
                           "  /* SELECT RAISE(ABORT, \"message\") */", "  /* SQL commands ... */",
                           "END;"};
    auto withBody = [&trigger](const char* first) {
        Lines lines{first};
        lines.insert(lines.end(), trigger.begin(), trigger.end());
        return lines;
    };
    const std::pair<SqlTemplate, Lines> cases[] = {
        {SqlTemplate::CreateTable,
         {"CREATE TABLE table_name (", "  integer_field INTEGER,", "  varchar_field VARCHAR(8),",
          "  numeric_field NUMERIC(8, 2),", "  float_field   FLOAT,", "  ...next fields...", ");"}},
        {SqlTemplate::CreateView, {"CREATE VIEW view_name", "AS", "SELECT", "  ...sql command..."}},
        {SqlTemplate::UniqueIndex, {"CREATE UNIQUE INDEX index_name ON table_name (field_list)"}},
        {SqlTemplate::Index, {"CREATE INDEX index_name ON table_name (field_list)"}},
        {SqlTemplate::BeforeDelete,
         withBody("CREATE TRIGGER trigger_name BEFORE DELETE ON table_name")},
        {SqlTemplate::AfterDelete,
         withBody("CREATE TRIGGER trigger_name AFTER DELETE ON table_name")},
        {SqlTemplate::BeforeInsert,
         withBody("CREATE TRIGGER trigger_name BEFORE INSERT ON table_name")},
        {SqlTemplate::AfterInsert,
         withBody("CREATE TRIGGER trigger_name AFTER INSERT ON table_name")},
        {SqlTemplate::BeforeUpdate,
         withBody("CREATE TRIGGER trigger_name BEFORE UPDATE ON table_name")},
        {SqlTemplate::AfterUpdate,
         withBody("CREATE TRIGGER trigger_name AFTER UPDATE ON table_name")},
        {SqlTemplate::UpdateOf,
         withBody("CREATE TRIGGER trigger_name UPDATE OF field_name ON table_name")},
        {SqlTemplate::InsteadOf,
         withBody("CREATE TRIGGER trigger_name INSTEAD OF insert/update/delete ON view_name")},
    };
    // A template added to kAllSqlTemplates without a case here fails at once.
    ASSERT_EQ(std::size(cases), kAllSqlTemplates.size());
    for (const auto& [which, lines] : cases) {
        const auto actual = TemplateLines(which);
        // The first line in the message names the template that differs.
        EXPECT_EQ(Lines(actual.begin(), actual.end()), lines) << lines.front();
    }
}

TEST(SqlTemplates, EveryTemplateIsInBothMenusOnce) {
    // Counted by the enum value of each leaf, so a template listed twice shows as 2.
    std::vector<int> seen(kAllSqlTemplates.size(), 0);
    int separators = 0;
    // An entry with children is a submenu, and the lambda passes itself in to recurse into it. A
    // leaf with no popup caption is a separator; any other leaf is a template and needs a button
    // caption too.
    auto visit = [&](const auto& self, const std::vector<TemplateMenuEntry>& entries) -> void {
        for (const TemplateMenuEntry& e : entries) {
            if (!e.children.empty()) {
                self(self, e.children);
            } else if (e.popupCaption.empty()) {
                ++separators;
            } else {
                ++seen[static_cast<std::size_t>(e.which)];
                EXPECT_FALSE(e.buttonCaption.empty());
            }
        }
    };
    visit(visit, TemplateMenu());
    EXPECT_EQ(seen, std::vector<int>(kAllSqlTemplates.size(), 1));
    EXPECT_EQ(separators, 3);
}

// Bytes are written in binary mode so every CR and LF reaches ReadSqlFile as given.
class SqlFileTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder.File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    TempFolder folder;
};

TEST_F(SqlFileTest, LinesEndAtCrLfLfOrCr) {
    // CR LF, LF and a lone CR each end a line; the final break adds no empty line.
    EXPECT_EQ(ReadSqlFile(Write("a.sql", "one\r\ntwo\nthree\rfour\r\n")),
              (Lines{"one", "two", "three", "four"}));
    EXPECT_EQ(ReadSqlFile(Write("b.sql", "SELECT 'Grüße'")), Lines{"SELECT 'Grüße'"});
}

TEST_F(SqlFileTest, FailuresNameTheFile) {
    const std::string missing = folder.File("missing.sql");
    try {
        ReadSqlFile(missing);
        FAIL() << "a missing file was read";
    } catch (const std::runtime_error& error) {
        // The message holds both the path and the system's error text.
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos);
    }
    // A folder opens like a file but has no text: loading it must not empty the editor.
    const std::string folderPath = folder.File("scripts.sql");
    std::filesystem::create_directory(folderPath);
    try {
        ReadSqlFile(folderPath);
        ADD_FAILURE() << "a folder was read as an empty file";
    } catch (const std::runtime_error& error) {
        // The expected message is exactly the path, ": ", and the system text for EISDIR.
        EXPECT_EQ(std::string(error.what()), folderPath + ": " + std::strerror(EISDIR));
    }
    // Each byte string is malformed UTF-8. Each must be refused with "not UTF-8" and the path, and
    // one file name is rewritten every round.
    for (const std::string bytes : {"caf\xE9", "\xC0\xAF", "a\xED\xA0\x80", "\xF0\x9F\x98"}) {
        const std::string path = Write("latin1.sql", bytes);
        try {
            ReadSqlFile(path);
            ADD_FAILURE() << "malformed text was loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("not UTF-8"), std::string::npos);
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace tabellon::testing
