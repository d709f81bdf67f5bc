// Builds a database file from an SQL script: make_sample_db SCRIPT DATABASE.
// An existing database file is replaced; a failed build leaves none behind.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "access/db_connection.h"

namespace {

// The file is read in binary mode, so the script's bytes reach the database unchanged.
std::string ReadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Build(const std::string& script, const std::string& database) {
    tabellon::DbConnection db;
    db.SetDriverPath("libsqlite3.so.0");
    db.SetDatabase(database);
    // The database file may be absent, so opening creates it.
    db.MustExist = false;
    db.Open();
    try {
        db.ExecStatements(script);
    } catch (...) {
        // The connection is closed before rethrowing, so main can remove the unfinished file.
        db.Close();
        throw;
    }
    db.Close();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_sample_db SCRIPT DATABASE\n";
        return 2;
    }
    // The path is made absolute once, so both removals target the same file.
    const std::string database = std::filesystem::absolute(argv[2]).string();
    try {
        const std::string script = ReadScript(argv[1]);
        // Removing any earlier file lets the script run on an empty database.
        std::filesystem::remove(database);
        Build(script, database);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "make_sample_db: " << error.what() << '\n';
        std::error_code ignored;
        // The error_code form keeps this removal from throwing inside the handler. Exit code 1
        // marks a failed build and 2 marks wrong usage.
        std::filesystem::remove(database, ignored);
        return 1;
    }
}
