/*
 * Reads CSV records from a file or a byte string, and guesses a dialect and column types from
 * them. CsvReader keeps a window on a buffer, or on the whole given string, and refills it as
 * Peek, Get and the field scans run past its end. Next turns bytes into one record's fields,
 * converting Latin-1 or checking UTF-8 as each field ends, and counts CR LF, LF and lone CR as one
 * line each so that errors can name a line. SniffCsv reads a sample with each candidate delimiter,
 * and ColumnKindGuess turns a column's fields into INTEGER, REAL or TEXT.
 */
#include "services/transfer/csv_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "text/utf8.h"

namespace tabellon {
namespace {

constexpr std::size_t kPieceBytes = 256 << 10;

// Line breaks (CR LF, LF, lone CR) in a field's text before `end`.
std::int64_t LineBreaksBefore(std::string_view text, std::size_t end) {
    std::int64_t breaks = 0;
    for (std::size_t i = 0; i < end; ++i) {
        // A CR followed by an LF counts once, at the LF; "a\r\nb\rc" with end 6 counts 2.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++breaks;
        }
    }
    return breaks;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A whole number as the engine writes one: no plus sign, no leading zeros, within 64 bits.
bool IsCanonicalInteger(std::string_view text, bool& wide) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    // At 19 digits both strings have equal length, so the comparison below orders them as numbers.
    // "007", "-0" and "+5" are refused, while "0" and "-9223372036854775808" pass.
    if (digits.empty() || digits.size() > 19) return false;
    if (!std::all_of(digits.begin(), digits.end(), IsDigit)) return false;
    if (digits[0] == '0' && (digits.size() > 1 || negative)) return false;
    if (digits.size() == 19 && digits > (negative ? "9223372036854775808" : "9223372036854775807")) {
        return false;
    }
    // 2^53: beyond it a double no longer holds every whole number.
    wide = digits.size() > 16 || (digits.size() == 16 && digits > "9007199254740992");
    // wide is written only on this path, so callers start it false.
    return true;
}

// A decimal number: optional minus, a whole part without leading zeros, optional fraction and
// exponent.
bool IsDecimalNumber(std::string_view text) {
    std::size_t at = text.starts_with('-') ? 1 : 0;
    const std::size_t wholeStart = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    const std::size_t whole = at - wholeStart;
    // A whole part is required: ".5", "5.", "1e" and "01.5" are refused, while "0.5" and "-1.5e+3"
    // pass.
    if (whole == 0 || (whole > 1 && text[wholeStart] == '0')) return false;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionStart = ++at;
        while (at < text.size() && IsDigit(text[at])) ++at;
        if (at == fractionStart) return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        const std::size_t exponentStart = at;
        while (at < text.size() && IsDigit(text[at])) ++at;
        if (at == exponentStart) return false;
    }
    return at == text.size();
}

bool IsNumber(std::string_view text) {
    bool wide = false;
    return IsCanonicalInteger(text, wide) || IsDecimalNumber(text);
}

}  // namespace

CsvReader::CsvReader(const std::string& path, CsvDialect dialect, TextEncoding encoding)
    : dialect_(dialect), encoding_(encoding) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw CsvError(0, "Unable to read " + path + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd_, &info) == 0) size_ = static_cast<std::uint64_t>(info.st_size);
    // The first piece is read at once so that a byte order mark can be found. The mark is skipped
    // only when reading UTF-8, since under Latin-1 those are three characters.
    Fill();
    if (encoding_ == TextEncoding::Utf8 && window_.starts_with("\xEF\xBB\xBF")) position_ = 3;
}

CsvReader::CsvReader(std::string_view bytes, CsvDialect dialect, TextEncoding encoding)
    : dialect_(dialect), encoding_(encoding), window_(bytes), size_(bytes.size()), eof_(true) {
    if (encoding_ == TextEncoding::Utf8 && window_.starts_with("\xEF\xBB\xBF")) position_ = 3;
}

CsvReader::~CsvReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool CsvReader::Fill() {
    if (eof_) return false;
    // consumed_ adds up the bytes of the windows already used, which makes it the file offset of
    // the new window's start.
    consumed_ += window_.size();
    position_ = 0;
    buffer_.resize(kPieceBytes);
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        // A read cut short by a signal is retried. End of file sets eof_, leaves an empty window
        // and answers false, so later Peek calls give -1 without reading again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw CsvError(0, std::string("Unable to read the file: ") + std::strerror(errno));
        if (got == 0) eof_ = true;
        window_ = std::string_view(buffer_.data(), static_cast<std::size_t>(got));
        return got > 0;
    }
}

int CsvReader::Peek() {
    if (position_ == window_.size() && !Fill()) return -1;
    // The byte is returned as unsigned, 0 to 255, so 0xFF never looks like the -1 that marks the
    // end.
    return static_cast<unsigned char>(window_[position_]);
}

int CsvReader::Get() {
    const int c = Peek();
    if (c >= 0) ++position_;
    return c;
}

std::string& CsvReader::NewField() {
    // fields_ only grows and its strings keep their capacity, so its size can exceed count_, which
    // alone tells how many fields belong to the current record.
    if (count_ == fields_.size()) {
        fields_.emplace_back();
        quoted_.push_back(false);
    }
    std::string& field = fields_[count_];
    field.clear();
    quoted_[count_] = false;
    ++count_;
    return field;
}

void CsvReader::EndField(std::int64_t fieldLine) {
    std::string& field = fields_[count_ - 1];
    if (encoding_ == TextEncoding::Latin1) {
        if (std::none_of(field.begin(), field.end(), [](char c) { return c & 0x80; })) return;
        std::string converted;
        converted.reserve(field.size() * 2);
        for (const char c : field) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                converted += c;
            } else {
                // Each byte 0x80 and above becomes two UTF-8 bytes: 0xE9 gives 0xC3 (0xC0 | 3) and
                // then 0xA9 (0x80 | 0x29).
                converted += static_cast<char>(0xC0 | (byte >> 6));
                converted += static_cast<char>(0x80 | (byte & 0x3F));
            }
        }
        field.swap(converted);
        return;
    }
    const std::size_t bad = FirstInvalidUtf8(field);
    if (bad == field.size()) return;
    // The line named is the field's first line plus the line breaks inside the field before the
    // bad byte; the field number is counted from 1.
    throw CsvError(fieldLine + LineBreaksBefore(field, bad),
                   "the text is not valid UTF-8 (field " + std::to_string(count_) +
                       "); read the file as Latin-1 if that is its encoding");
}

bool CsvReader::Next() {
    count_ = 0;
    // Blank lines hold no record.
    for (;;) {
        const int c = Peek();
        if (c < 0) return false;
        // Leading CR, LF and CR LF each end a blank line and count as one line.
        if (c != '\r' && c != '\n') break;
        Get();
        if (c == '\r' && Peek() == '\n') Get();
        ++line_;
    }
    // recordLine_ keeps the record's first line, while line_ moves on past the line breaks inside
    // quoted fields.
    recordLine_ = line_;
    const char quote = dialect_.quote;
    const char delimiter = dialect_.delimiter;
    for (;;) {
        std::string& field = NewField();
        const std::int64_t fieldLine = line_;
        // A quote of 0 turns quoting off; a field is quoted only when it opens with the quote.
        if (quote != 0 && Peek() == static_cast<unsigned char>(quote)) {
            Get();
            quoted_[count_ - 1] = true;
            for (;;) {
                // Copies a run of plain bytes at a time, refilling the window as it runs out, and
                // stops at a quote, CR or LF for the checks below.
                do {
                    const std::size_t start = position_;
                    while (position_ < window_.size()) {
                        const char ch = window_[position_];
                        if (ch == quote || ch == '\r' || ch == '\n') break;
                        ++position_;
                    }
                    field.append(window_.substr(start, position_ - start));
                } while (position_ == window_.size() && Fill());
                const int c = Get();
                if (c < 0) throw CsvError(fieldLine, "a quoted field is not closed");
                if (c == static_cast<unsigned char>(quote)) {
                    // Two quotes in a row stand for one quote; a lone one closes the field.
                    if (Peek() != static_cast<unsigned char>(quote)) break;
                    Get();
                    field += quote;
                    continue;
                }
                // A line break inside quotes is kept in the field, with CR LF kept as both bytes,
                // and counts as one line.
                field += static_cast<char>(c);
                if (c == '\r' && Peek() == '\n') field += static_cast<char>(Get());
                ++line_;
            }
        }
        // An unquoted field, or what follows a closing quote, runs to the delimiter or the line's end.
        do {
            const std::size_t start = position_;
            while (position_ < window_.size()) {
                const char ch = window_[position_];
                if (ch == delimiter || ch == '\r' || ch == '\n') break;
                ++position_;
            }
            field.append(window_.substr(start, position_ - start));
        } while (position_ == window_.size() && Fill());
        // Bytes after a closing quote join the field too, so "ab"c, gives abc.
        EndField(fieldLine);
        const int c = Get();
        // After a delimiter another field follows, so "a," gives "a" and then an empty field.
        if (c == static_cast<unsigned char>(delimiter)) continue;
        if (c == '\r' && Peek() == '\n') Get();
        if (c >= 0) ++line_;
        return true;
    }
}

std::string ReadFileStart(const std::string& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw CsvError(0, "Unable to read " + path + ": " + std::strerror(errno));
    // One byte past the limit is asked for, to learn whether the file goes on beyond it.
    std::string bytes(limit + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    if (got > limit) {
        // A longer file is cut after the last CR or LF within the first limit bytes, or at the
        // limit when there is none. With limit 10 and "abc\ndefghijkl", the result is "abc\n".
        const std::size_t end = bytes.find_last_of("\r\n", limit - 1);
        bytes.resize(end == std::string::npos ? limit : end + 1);
    }
    return bytes;
}

CsvDialect SniffCsv(std::string_view sample) {
    constexpr std::size_t kRecords = 50;
    CsvDialect best;
    double bestScore = 0;
    for (const char delimiter : {',', ';', '\t', '|'}) {
        std::map<std::size_t, int> counts;
        int records = 0;
        try {
            // Latin-1 is used so that no field can fail the UTF-8 check and cut the count short.
            CsvReader reader(sample, {delimiter, '"', false}, TextEncoding::Latin1);
            while (records < static_cast<int>(kRecords) && reader.Next()) {
                ++counts[reader.FieldCount()];
                ++records;
            }
        } catch (const CsvError&) {
            // A quote left open at the sample's end still leaves the records before it.
        }
        if (records == 0) continue;
        // The mode is the most frequent field count; on a tie, the map's order makes the smaller
        // count win.
        const auto mode = std::max_element(counts.begin(), counts.end(), [](auto a, auto b) {
            return a.second < b.second;
        });
        if (mode->first < 2) continue;
        // Records that agree count most; more fields decide between equally steady ones.
        const double score = static_cast<double>(mode->second) / records * 1000 +
                             static_cast<double>(std::min<std::size_t>(mode->first, 999));
        // 50 records all with 3 fields score 1003, while 40 of 50 with 5 fields score 805, so the
        // steadier delimiter wins. A tie keeps the earlier delimiter; if none scores, best keeps
        // its default.
        if (score > bestScore) {
            bestScore = score;
            best.delimiter = delimiter;
        }
    }
    // A header is a first record of distinct, non-empty texts that are not numbers, or one whose
    // field sits above a column of numbers while being none itself.
    std::vector<std::vector<std::string>> rows;
    try {
        CsvReader reader(sample, {best.delimiter, best.quote, false}, TextEncoding::Latin1);
        while (rows.size() < 20 && reader.Next()) {
            rows.emplace_back(reader.Fields().begin(),
                              reader.Fields().begin() + static_cast<long>(reader.FieldCount()));
        }
    } catch (const CsvError&) {
    }
    if (rows.empty()) return best;
    const std::vector<std::string>& first = rows[0];
    if (std::any_of(first.begin(), first.end(), [](const std::string& f) { return IsNumber(f); })) {
        best.header = false;
        return best;
    }
    for (std::size_t column = 0; column < first.size(); ++column) {
        // At least one later record is needed, and a shorter later record breaks the column. A
        // non-empty first field over a column of numbers returns best at once, without setting
        // header here.
        bool numbers = rows.size() > 1;
        for (std::size_t r = 1; r < rows.size() && numbers; ++r) {
            numbers = column < rows[r].size() && IsNumber(rows[r][column]);
        }
        if (numbers && !first[column].empty()) return best;
    }
    const std::set<std::string> distinct(first.begin(), first.end());
    // "id,name" counts as a header, while "a,a" and "a," do not.
    best.header = distinct.size() == first.size() &&
                  std::none_of(first.begin(), first.end(),
                               [](const std::string& f) { return f.empty(); });
    return best;
}

const char* ColumnKindName(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Integer:
            return "INTEGER";
        case ColumnKind::Real:
            return "REAL";
        case ColumnKind::Text:
            break;
    }
    return "TEXT";
}

void ColumnKindGuess::See(std::string_view field) {
    if (field.empty()) return;
    seen_ = true;
    // With neither integers nor numbers possible, the column is TEXT and no more checks are
    // needed.
    if (!integers_ && !numbers_) return;
    bool wide = false;
    if (IsCanonicalInteger(field, wide)) {
        wideIntegers_ = wideIntegers_ || wide;
        return;
    }
    integers_ = false;
    if (numbers_ && !IsDecimalNumber(field)) numbers_ = false;
    // A whole number past 64 bits would lose digits as a real.
    const std::string_view digits = field.substr(field.starts_with('-') ? 1 : 0);
    // A digits-only field that is not a canonical integer, such as one of 25 digits, marks the
    // column wide so that it cannot become REAL.
    if (std::all_of(digits.begin(), digits.end(), IsDigit)) wideIntegers_ = true;
}

ColumnKind ColumnKindGuess::Kind() const {
    // "1" and "2.5" give REAL, but "1", "9007199254740993" and "2.5" give TEXT; all canonical
    // integers, wide ones included, give INTEGER.
    if (!seen_) return ColumnKind::Text;
    if (integers_) return ColumnKind::Integer;
    if (numbers_ && !wideIntegers_) return ColumnKind::Real;
    return ColumnKind::Text;
}

}  // namespace tabellon
