#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tabellon {

// How a delimited text file is cut into fields. A quote of 0 means fields are never quoted.
struct CsvDialect {
    char delimiter = ',';
    char quote = '"';
    bool header = true;
};

// How the file's bytes are read: UTF-8 (with or without a byte order mark) is checked and
// refused where invalid; Latin-1 takes every byte as the character of that number.
enum class TextEncoding { Utf8, Latin1 };

// A file that cannot be read as asked. The message begins with the file's line ("Line 7: ")
// where a line is to blame.
class CsvError : public std::runtime_error {
  public:
    CsvError(std::int64_t line, const std::string& reason)
        : std::runtime_error(line > 0 ? "Line " + std::to_string(line) + ": " + reason : reason),
          line_(line) {}
    std::int64_t Line() const { return line_; }

  private:
    std::int64_t line_;
};

// Reads a delimited file record by record, a piece of the file at a time, so that a file of
// any size is never held whole. Fields are quoted the RFC 4180 way: a quoted field may hold
// delimiters and line breaks, and a doubled quote stands for one. Records end at CR LF, LF or a
// lone CR; blank lines are skipped. Every field comes out as UTF-8.
class CsvReader {
  public:
    // Reads from the file; a file that cannot be opened raises CsvError.
    CsvReader(const std::string& path, CsvDialect dialect, TextEncoding encoding);
    // Reads from bytes held by the caller, which must outlive the reader.
    CsvReader(std::string_view bytes, CsvDialect dialect, TextEncoding encoding);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // Moves to the next record; false at the end of the file. A quote left open or bytes that
    // are not UTF-8 raise CsvError naming the line.
    bool Next();
    const std::vector<std::string>& Fields() const { return fields_; }
    // Whether each field of the record was quoted (a quoted empty field is an empty text).
    const std::vector<bool>& Quoted() const { return quoted_; }
    std::size_t FieldCount() const { return count_; }
    // The file's line on which the current record begins, counting from 1.
    std::int64_t Line() const { return recordLine_; }
    // Bytes consumed so far, and the size of the whole input (for progress).
    std::uint64_t Consumed() const { return consumed_ + position_; }
    std::uint64_t Size() const { return size_; }

  private:
    bool Fill();
    int Peek();
    int Get();
    void EndField(std::int64_t fieldLine);
    std::string& NewField();

    CsvDialect dialect_;
    TextEncoding encoding_;
    int fd_ = -1;
    std::string buffer_;
    std::string_view window_;
    std::size_t position_ = 0;
    std::uint64_t consumed_ = 0;
    std::uint64_t size_ = 0;
    bool eof_ = false;
    std::int64_t line_ = 1;
    std::int64_t recordLine_ = 0;
    std::vector<std::string> fields_;
    std::vector<bool> quoted_;
    std::size_t count_ = 0;
};

// The first part of a file, enough to guess its dialect and show a preview: at most `limit`
// bytes, cut after the last complete line when the file goes on.
std::string ReadFileStart(const std::string& path, std::size_t limit = 64 * 1024);

// Guesses delimiter (comma, semicolon, tab or bar), quote and header from a file's first part.
CsvDialect SniffCsv(std::string_view sample);

// A column type chosen from the data: INTEGER when every non-empty field is a whole number as
// the engine writes one, REAL when every one is a number, TEXT otherwise (numbers with leading
// zeros or a plus sign stay text, so that nothing the file says is lost).
enum class ColumnKind { Integer, Real, Text };
const char* ColumnKindName(ColumnKind kind);

// Watches the fields of one column, record by record.
class ColumnKindGuess {
  public:
    void See(std::string_view field);
    ColumnKind Kind() const;

  private:
    bool seen_ = false;
    bool integers_ = true;
    bool numbers_ = true;
    bool wideIntegers_ = false;  // whole numbers a double cannot hold exactly
};

}  // namespace tabellon
