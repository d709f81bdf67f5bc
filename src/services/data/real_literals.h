#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tabellon {

class DbConnection;
class DbStatement;

// Reals written into SQL text that the engine in use reads back bit for bit. Its parser does
// not always read the shortest text of a real as the same number (793844.8046187 became
// 793844.8046186999), and below about 1e-290 not even 17 digits are enough: each real is
// written as the shortest text the engine reads back exactly, asked of the engine itself, else
// with 16 or 17 digits, else as the sum of the 17 digits' reading and the rest, which the
// engine adds exactly.
class RealLiterals {
  public:
    explicit RealLiterals(DbConnection& db);
    ~RealLiterals();
    RealLiterals(const RealLiterals&) = delete;
    RealLiterals& operator=(const RealLiterals&) = delete;

    // A finite value's literal (infinities as 9e999 and -9e999, the only literals the engine
    // reads as such). `shortest` may give the shortest text when the caller holds it.
    std::string Literal(double value, std::string_view shortest = {});
    void Append(std::string& out, double value) { out += Literal(value); }

  private:
    // The engine's reading of a literal, through one compiled CAST where the driver binds texts
    // (the cast reads a text as the parser reads a literal), else by compiling the literal.
    bool Reads(std::string_view literal, double& value);
    bool ReadsBack(std::string_view literal, double value);

    DbConnection& db_;
    std::unique_ptr<DbStatement> cast_;
};

}  // namespace tabellon
