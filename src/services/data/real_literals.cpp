#include "services/data/real_literals.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "access/db_connection.h"
#include "access/db_statement.h"
#include "access/errors.h"

namespace tabellon {

namespace {

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The value with `digits` significant digits (0: the shortest that reads back in a correct
// reader), always with a point or an exponent, so that the engine takes it for a real.
std::string Digits(double value, int digits) {
    char text[40];
    const auto end = digits == 0 ? std::to_chars(text, text + sizeof text, value)
                                 : std::to_chars(text, text + sizeof text, value,
                                                 std::chars_format::general, digits);
    std::string literal(text, end.ptr);
    if (literal.find_first_of(".e") == std::string::npos) literal += ".0";
    return literal;
}

}  // namespace

RealLiterals::RealLiterals(DbConnection& db) : db_(db) {}

RealLiterals::~RealLiterals() = default;

bool RealLiterals::Reads(std::string_view literal, double& value) {
    const EntryPointTable& api = db_.Api();
    try {
        if (api.bind_text != nullptr) {
            if (cast_ == nullptr) {
                auto statement = std::make_unique<DbStatement>(db_);
                statement->Prepare("SELECT CAST(?1 AS REAL)", nullptr);
                cast_ = std::move(statement);
            }
            sqlite3_stmt* handle = cast_->Handle();
            // The literal outlives the step, so the engine need not copy it.
            api.bind_text(handle, 1, literal.data(), static_cast<int>(literal.size()), nullptr);
            const bool row = api.step(handle) == kSqliteRow;
            if (row) value = api.column_double(handle, 0);
            api.reset(handle);
            return row;
        }
        const std::string sql = "SELECT " + std::string(literal);
        DbStatement statement(db_);
        if (!statement.Prepare(sql.c_str(), nullptr) || statement.Step() != kSqliteRow) {
            return false;
        }
        value = api.column_double(statement.Handle(), 0);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

bool RealLiterals::ReadsBack(std::string_view literal, double value) {
    double read = 0;
    return Reads(literal, read) && SameBits(read, value);
}

std::string RealLiterals::Literal(double value, std::string_view shortest) {
    if (std::isinf(value)) return value < 0 ? "-9e999" : "9e999";
    std::string literal = shortest.empty() ? Digits(value, 0) : std::string(shortest);
    if (ReadsBack(literal, value)) return literal;
    for (const int digits : {16, 17}) {
        literal = Digits(value, digits);
        if (ReadsBack(literal, value)) return literal;
    }
    // Both readings are within an ulp or two of each other, so their difference is exact, and
    // so is the sum the engine makes of them.
    double read = 0;
    if (!Reads(literal, read)) return literal;
    const double rest = value - read;
    std::string sum = "(" + literal + (std::signbit(rest) ? "-" : "+") +
                      Digits(std::fabs(rest), 0) + ")";
    try {
        DbStatement statement(db_);
        const std::string sql = "SELECT " + sum;
        if (statement.Prepare(sql.c_str(), nullptr) && statement.Step() == kSqliteRow &&
            SameBits(db_.Api().column_double(statement.Handle(), 0), value)) {
            return sum;
        }
    } catch (const DbError&) {
    }
    return literal;
}

}  // namespace tabellon
