/*
 * Reads and writes ini files by parsing the whole text into a preamble and sections of lines,
 * editing that, and serializing it back. Every read parses the file anew. Every write goes through
 * Update, which refuses a file that exists but cannot be read, applies the change and saves only
 * when the serialized text differs. Save writes a temporary file beside the target, syncs it,
 * copies the target's permission bits and renames it over the target. Lines holding no key keep
 * their exact text, so comments and blank lines survive a rewrite.
 */
#include "services/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "access/utf8.h"

namespace tabellon {
namespace {

// Passed to Utf8Prefix, which caps every string ReadString returns, the default included.
constexpr std::size_t kMaxValueCharacters = 2047;

// A key line is written back from key and value, so blanks around the key are not kept; any other
// line is written back from raw unchanged.
struct Line {
    bool isKey = false;
    std::string key;
    std::string value;
    std::string raw;  // the text of a line that holds no key (blank line, comment...)
};

struct Section {
    std::string name;
    std::vector<Line> lines;
};

// Preamble lines are kept as text and never searched for keys.
struct Document {
    std::vector<std::string> preamble;  // lines before the first section
    std::vector<Section> sections;
};

// Only space and tab count as blanks; other whitespace stays part of a key or name.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Folds only ASCII A to Z, so bytes of other characters must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

[[noreturn]] void FailWrite(const std::string& path) {
    throw std::runtime_error("Unable to write to " + path);
}

// "[name]" with optional blanks around it.
std::optional<std::string> SectionHeader(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(TrimBlanks(line.substr(1, close - 1)));
}

// A quoted key: "..." with inner quotes doubled, directly followed by "=".
bool ParseQuotedKey(std::string_view text, Line& line) {
    std::string key;
    std::size_t i = 1;
    while (i < text.size()) {
        if (text[i] != '"') {
            key += text[i++];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
            key += '"';
            i += 2;
        } else {
            break;
        }
    }
    if (i + 1 >= text.size() || text[i] != '"' || text[i + 1] != '=') return false;
    line.key = std::move(key);
    line.value = std::string(text.substr(i + 2));
    return true;
}

bool IsComment(std::string_view text) {
    text = TrimBlanks(text);
    return !text.empty() && (text.front() == ';' || text.front() == '#');
}

// Comments are tested first, so "; a=b" never becomes a key. The key is trimmed; the value keeps
// its blanks.
Line ParseLine(std::string_view text) {
    Line line;
    line.raw = std::string(text);
    if (IsComment(text)) return line;
    if (!text.empty() && text.front() == '"' && ParseQuotedKey(text, line)) {
        line.isKey = true;
        return line;
    }
    // The first '=' splits the line, so an unquoted key cannot hold '=' while a value can.
    const auto equals = text.find('=');
    if (equals != std::string_view::npos) {
        line.isKey = true;
        line.key = std::string(TrimBlanks(text.substr(0, equals)));
        line.value = std::string(text.substr(equals + 1));
    }
    return line;
}

Section* FindSection(Document& doc, std::string_view name) {
    for (auto& section : doc.sections) {
        if (EqualNoCase(section.name, name)) return &section;
    }
    return nullptr;
}

// Sections that appear twice are merged into the first, so that every reader and writer sees
// one section per name.
Document Parse(const std::string& text) {
    // A pointer into sections stays valid here because current is taken afresh right after each
    // emplace_back, which may move the earlier sections.
    Document doc;
    Section* current = nullptr;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        // Handles CR LF files; the text is written back with LF alone.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (auto name = SectionHeader(raw)) {
            current = FindSection(doc, *name);
            if (!current) current = &doc.sections.emplace_back(Section{*name, {}});
        } else if (current) {
            current->lines.push_back(ParseLine(raw));
        } else {
            doc.preamble.push_back(raw);
        }
    }
    return doc;
}

// True for every key that ParseLine would read back differently unquoted: empty, holding '=',
// looking like a quoted key, a header or a comment, or with blanks at either end, which trimming
// would drop.
bool NeedsQuotes(std::string_view key) {
    return key.empty() || key.find('=') != std::string_view::npos || key.front() == '"' ||
           key.front() == '[' || key.front() == ';' || key.front() == '#' || IsBlank(key.front()) ||
           IsBlank(key.back());
}

// The reverse of ParseQuotedKey: a"b becomes "a""b".
std::string FormatKey(std::string_view key) {
    if (!NeedsQuotes(key)) return std::string(key);
    std::string quoted = "\"";
    for (char c : key) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + '"';
}

// Every line, the last included, ends with a newline, and each header is written as "[name]"
// without its original blanks.
std::string Serialize(const Document& doc) {
    std::string text;
    for (const auto& raw : doc.preamble) text += raw + '\n';
    for (const auto& section : doc.sections) {
        text += '[' + section.name + "]\n";
        for (const auto& line : section.lines) {
            text += line.isKey ? FormatKey(line.key) + '=' + line.value : line.raw;
            text += '\n';
        }
    }
    return text;
}

// nullopt when the file exists but cannot be read.
std::optional<std::string> ReadFileText(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return std::string();
    if (status.type() == std::filesystem::file_type::directory) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

// An unreadable file reads like an empty one, so every lookup falls back to its default.
Document LoadForReading(const std::string& path) {
    auto text = ReadFileText(path);
    return text ? Parse(*text) : Document{};
}

// Zero bytes written also ends the loop as a failure, so it cannot spin forever.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const auto written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// The target of a symbolic link is replaced, not the link.
std::string ResolvedTarget(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    const auto target = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : target.string();
}

// O_EXCL never opens an existing file; the process id and a counter shared by all calls vary the
// name. Answers -1 when 100 names are taken or the first other error occurs.
int CreateTempBeside(const std::string& target, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target + ".tmp" + std::to_string(::getpid()) + '_' + std::to_string(counter++);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The temporary file starts with mode 0666 less the umask; the target's bits are copied only when
// stat finds it. On any failure the temporary file is removed and the target keeps its previous
// contents.
void Save(const std::string& path, const std::string& text) {
    const std::string target = ResolvedTarget(path);
    std::string tempPath;
    const int fd = CreateTempBeside(target, tempPath);
    if (fd < 0) FailWrite(path);
    struct stat original {};
    bool ok = WriteAll(fd, text);
    if (ok && ::stat(target.c_str(), &original) == 0) {
        ok = ::fchmod(fd, original.st_mode & 07777) == 0;
    }
    ok = ok && ::fsync(fd) == 0;
    // close comes first so it runs even after an earlier failure, and its own failure counts.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        FailWrite(path);
    }
}

// A CR or LF would split the entry into extra lines when the file is next parsed; the refusal
// comes before the file is touched.
void CheckStorable(const std::string& path, std::string_view text) {
    if (text.find_first_of("\r\n") != std::string_view::npos) FailWrite(path);
}

// A section name is written between brackets on a line of its own.
void CheckSectionName(const std::string& path, std::string_view name) {
    CheckStorable(path, name);
    if (name.find(']') != std::string_view::npos) FailWrite(path);
}

// The whole text must be digits: "12x" fails, and a value beyond int, such as hexadecimal
// FFFFFFFF, fails as out of range.
std::optional<int> ParseNumber(std::string_view text, int base) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// For example, "$1F" and "0x1f" give 31, "+7" gives 7 and "-7" gives -7; "+-7", "$-1" and "-0x1"
// give nothing.
std::optional<int> ParseInteger(std::string_view text) {
    text = TrimBlanks(text);
    std::string_view digits = text;
    int base = 10;
    if (text.starts_with('$')) {
        digits = text.substr(1);
        base = 16;
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        digits = text.substr(2);
        base = 16;
    } else if (text.starts_with('+')) {
        digits = text.substr(1);
    }
    // from_chars takes a minus sign itself: allowed only as the one sign of a decimal number.
    if (digits.starts_with('-') && (base == 16 || digits.data() != text.data()))
        return std::nullopt;
    return ParseNumber(digits, base);
}

bool KeyMatches(std::string_view a, std::string_view b, bool caseSensitive) {
    return caseSensitive ? a == b : EqualNoCase(a, b);
}

// Only the first matching key is found; later duplicates are neither read nor changed.
Line* FindKey(Section& section, std::string_view key, bool caseSensitive) {
    for (auto& line : section.lines) {
        if (line.isKey && KeyMatches(line.key, key, caseSensitive)) return &line;
    }
    return nullptr;
}

// A new section goes after all existing ones.
Section& FindOrAddSection(Document& doc, std::string_view name) {
    Section* found = FindSection(doc, name);
    return found ? *found : doc.sections.emplace_back(Section{std::string(name), {}});
}

// Loads the document, lets change edit it and saves it unless the text stays the same, so that
// a read-only file that already holds the values is no failure. A file that exists but cannot
// be read is not written over: its contents would be lost.
template <typename Change>
void Update(const std::string& path, Change change) {
    // A read-only file already holding the written values is left alone instead of failing.
    auto text = ReadFileText(path);
    if (!text) FailWrite(path);
    Document doc = Parse(*text);
    change(doc);
    const std::string updated = Serialize(doc);
    // The comparison is with the file's own text, so a file whose line ends, header blanks or key
    // blanks Serialize normalizes is rewritten even when nothing changed.
    if (updated != *text) Save(path, updated);
}

}  // namespace

// True when the section's name matches, ignoring ASCII case, any name in caseSensitive_.
bool IniFile::ExactKeys(std::string_view section) const {
    return std::any_of(caseSensitive_.begin(), caseSensitive_.end(),
                       [&](const std::string& name) { return EqualNoCase(name, section); });
}

// Parse merges repeated sections, so a key is searched across all of them under the first name's
// entry.
std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    Document doc = LoadForReading(path_);
    Section* found = FindSection(doc, section);
    Line* line = found ? FindKey(*found, key, ExactKeys(section)) : nullptr;
    return std::string(
        Utf8Prefix(line ? std::string_view(line->value) : defaultValue, kMaxValueCharacters));
}

// A missing key reads as the empty string, which ParseNumber rejects, so a missing key and an
// unparsable value both give defaultValue.
int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    return ParseInteger(ReadString(section, key, "")).value_or(defaultValue);
}

// All checks run before Update, so a refused name, key or value leaves the file untouched.
void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    CheckSectionName(path_, section);
    CheckStorable(path_, key);
    CheckStorable(path_, value);
    const bool exact = ExactKeys(section);
    Update(path_, [&](Document& doc) {
        Section& target = FindOrAddSection(doc, section);
        if (Line* line = FindKey(target, key, exact)) {
            line->value = std::string(value);
            return;
        }
        // After the last key, so that blank lines and comments at the section's end stay there.
        auto lastKey = std::find_if(target.lines.rbegin(), target.lines.rend(),
                                    [](const Line& line) { return line.isKey; });
        // base() of the reverse iterator points just past the last key. With lines a=1, a blank
        // line and ";c", the new key goes in at index 1. With no key at all, it goes to the
        // section's start.
        target.lines.insert(lastKey.base(), Line{true, std::string(key), std::string(value), {}});
    });
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

// Repeated keys appear once, spelled as at their first occurrence: "Key" and "key" give only "Key"
// unless the section compares keys exactly.
std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
    Document doc = LoadForReading(path_);
    Section* found = FindSection(doc, section);
    if (!found) return {};
    const bool exact = ExactKeys(section);
    std::vector<std::string> keys;
    for (const auto& line : found->lines) {
        const auto same = [&](const std::string& key) { return KeyMatches(key, line.key, exact); };
        if (line.isKey && std::none_of(keys.begin(), keys.end(), same)) keys.push_back(line.key);
    }
    return keys;
}

// Removes every section with that name; the name is not checked because it is never written.
void IniFile::EraseSection(std::string_view section) {
    Update(path_, [&](Document& doc) {
        std::erase_if(doc.sections, [&](const Section& candidate) {
            return EqualNoCase(candidate.name, section);
        });
    });
}

// No entries erases the section. Otherwise every line of the section, comments and blanks
// included, is replaced by the entries in their given order; an existing section keeps its place,
// a new one is appended.
void IniFile::ReplaceSection(std::string_view section, const Entries& entries) {
    if (entries.empty()) return EraseSection(section);
    CheckSectionName(path_, section);
    for (const auto& [key, value] : entries) {
        CheckStorable(path_, key);
        CheckStorable(path_, value);
    }
    Update(path_, [&](Document& doc) {
        Section& target = FindOrAddSection(doc, section);
        target.lines.clear();
        for (const auto& [key, value] : entries) target.lines.push_back(Line{true, key, value, {}});
    });
}

}  // namespace tabellon
