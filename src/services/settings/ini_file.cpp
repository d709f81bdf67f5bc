#include "services/settings/ini_file.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "text/text_util.h"
#include "text/utf8.h"
#include "services/files/file_read.h"
#include "services/files/file_replace.h"

namespace tabellon {
namespace ini {

// Lines keep their text as read until they are changed, so that a rewrite leaves every line
// it did not change as it was.
struct Line {
    bool isKey = false;
    std::string key;
    std::string value;
    std::string raw;  // the line as read; empty for a key line written as this file writes it
};

struct Section {
    std::string name;
    std::string header;  // the section's line as read, "[name]" for a new section
    std::vector<Line> lines;
};

struct Document {
    std::vector<std::string> preamble;  // lines before the first section
    std::vector<Section> sections;
    std::string lineEnd = "\n";  // the style of the file's first line end
};

}  // namespace ini

namespace {

using ini::Document;
using ini::Line;
using ini::Section;

constexpr std::size_t kMaxValueCharacters = 2047;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

[[noreturn]] void FailWrite(const std::string& path, const std::string& reason) {
    throw FileWriteError(path, reason);
}

// "[name]" with optional blanks around it. The name is everything between the brackets, blanks
// included, so that a section written with a blank at either end is found again.
std::optional<std::string> SectionHeader(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(line.substr(1, close - 1));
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

bool NeedsQuotes(std::string_view key) {
    return key.empty() || key.find('=') != std::string_view::npos || key.front() == '"' ||
           key.front() == '[' || key.front() == ';' || key.front() == '#' || IsBlank(key.front()) ||
           IsBlank(key.back());
}

// A key line written as this file writes it ("key=value", no quotes, no blanks around the key)
// keeps no copy of its text: it is written back from key and value, byte for byte the same.
// That halves what a file of many keys holds in memory.
Line ParseLine(std::string_view text) {
    Line line;
    if (IsComment(text)) {
        line.raw = std::string(text);
        return line;
    }
    if (!text.empty() && text.front() == '"' && ParseQuotedKey(text, line)) {
        line.isKey = true;
        line.raw = std::string(text);
        return line;
    }
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) {
        line.raw = std::string(text);
        return line;
    }
    line.isKey = true;
    const std::string_view key = TrimBlanks(text.substr(0, equals));
    line.key = std::string(key);
    line.value = std::string(text.substr(equals + 1));
    if (key.size() != equals || NeedsQuotes(key)) line.raw = std::string(text);
    return line;
}

Section* FindSection(Document& doc, std::string_view name) {
    for (auto& section : doc.sections) {
        if (AsciiEqualNoCase(section.name, name)) return &section;
    }
    return nullptr;
}

// Lines end at CR LF, LF or CR alone.
std::vector<std::string_view> SplitFileLines(std::string_view text, std::string& lineEnd) {
    std::vector<std::string_view> lines;
    bool styleSeen = false;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(begin, i - begin));
        const bool crLf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (!styleSeen) lineEnd = crLf ? "\r\n" : std::string(1, text[i]);
        styleSeen = true;
        if (crLf) ++i;
        begin = i + 1;
    }
    if (begin < text.size()) lines.push_back(text.substr(begin));
    return lines;
}

// Sections that appear twice are merged into the first, so that every reader and writer sees
// one section per name.
// Sections are found through an index by folded name, so that a file of many sections is read
// in one linear pass.
Document Parse(const std::string& text) {
    Document doc;
    std::unordered_map<std::string, std::size_t> index;
    std::size_t current = 0;
    bool inSection = false;
    for (std::string_view raw : SplitFileLines(text, doc.lineEnd)) {
        if (auto name = SectionHeader(raw)) {
            const auto [found, added] = index.try_emplace(AsciiLower(*name), doc.sections.size());
            if (added) doc.sections.push_back(Section{*name, std::string(raw), {}});
            current = found->second;
            inSection = true;
        } else if (inSection) {
            doc.sections[current].lines.push_back(ParseLine(raw));
        } else {
            doc.preamble.emplace_back(raw);
        }
    }
    return doc;
}

std::string FormatKey(std::string_view key) {
    if (!NeedsQuotes(key)) return std::string(key);
    std::string quoted = "\"";
    for (char c : key) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + '"';
}

std::string Serialize(const Document& doc) {
    std::string text;
    const std::string& end = doc.lineEnd;
    for (const auto& raw : doc.preamble) text += raw + end;
    for (const auto& section : doc.sections) {
        text += section.header + end;
        for (const auto& line : section.lines) {
            const bool changed = line.isKey && line.raw.empty();
            text += (changed ? FormatKey(line.key) + '=' + line.value : line.raw) + end;
        }
    }
    return text;
}

// The file's text, empty for a missing file; nothing, with the reason, for a file that exists
// but cannot be read or is no regular file.
struct FileText {
    std::optional<std::string> text;
    std::string problem;
};

FileText ReadFileText(const std::string& path) {
    try {
        return {ReadRegularFile(path), {}};
    } catch (const FileReadError& error) {
        if (error.Missing()) return {std::string(), {}};
        const std::string message = error.what();
        return {std::nullopt, message.substr(std::min(path.size() + 2, message.size()))};
    }
}

// Keys and values are written on one line each: a line break cannot be stored.
bool Storable(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos;
}

std::string SettingName(std::string_view section, std::string_view key) {
    return std::string(section) + "/" + std::string(key);
}

std::string UnstorableReason(const std::vector<std::string>& names) {
    std::string joined;
    for (const auto& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return "a line break cannot be stored in " + joined;
}

// A section name is written between brackets on a line of its own.
void CheckSectionName(const std::string& path, std::string_view name) {
    if (!Storable(name) || name.find(']') != std::string_view::npos) {
        FailWrite(path, "a section cannot be named " + std::string(name));
    }
}

std::optional<int> ParseNumber(std::string_view text, int base) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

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
    return caseSensitive ? a == b : AsciiEqualNoCase(a, b);
}

Line* FindKey(Section& section, std::string_view key, bool caseSensitive) {
    for (auto& line : section.lines) {
        if (line.isKey && KeyMatches(line.key, key, caseSensitive)) return &line;
    }
    return nullptr;
}

Section& FindOrAddSection(Document& doc, std::string_view name) {
    Section* found = FindSection(doc, name);
    if (found) return *found;
    std::string header;
    header.append(1, '[').append(name).append(1, ']');
    return doc.sections.emplace_back(Section{std::string(name), std::move(header), {}});
}

// Sets a key; answers whether the document changed.
bool SetValue(Document& doc, std::string_view section, std::string_view key, std::string_view value,
              bool exact) {
    Section& target = FindOrAddSection(doc, section);
    if (Line* line = FindKey(target, key, exact)) {
        if (line->value == value) return false;
        line->value = std::string(value);
        line->raw.clear();
        return true;
    }
    // After the last key, so that blank lines and comments at the section's end stay there.
    auto lastKey = std::find_if(target.lines.rbegin(), target.lines.rend(),
                                [](const Line& line) { return line.isKey; });
    target.lines.insert(lastKey.base(), Line{true, std::string(key), std::string(value), {}});
    return true;
}

// Loads the document, lets change edit it and saves it only when change reports a change, so
// that an unchanged file is left untouched, byte for byte. A file that exists but cannot be read
// is not written over: its contents would be lost.
template <typename Change>
void Update(const std::string& path, Change change) {
    const FileText file = ReadFileText(path);
    if (!file.text) FailWrite(path, "the file cannot be read: " + file.problem);
    Document doc = Parse(*file.text);
    if (change(doc)) ReplaceFileContents(path, Serialize(doc));
}

bool ExactKeys(const std::vector<std::string>& caseSensitive, std::string_view section) {
    return std::any_of(caseSensitive.begin(), caseSensitive.end(),
                       [&](const std::string& name) { return AsciiEqualNoCase(name, section); });
}

const Section* FindSection(const Document& doc, std::string_view name) {
    return FindSection(const_cast<Document&>(doc), name);
}

}  // namespace

IniValues IniFile::Load() const {
    IniValues values;
    values.caseSensitive_ = caseSensitive_;
    FileText file = ReadFileText(path_);
    if (!file.text) values.problem_ = path_ + ": " + file.problem;
    values.doc_ = std::make_shared<const Document>(Parse(file.text.value_or(std::string())));
    return values;
}

std::string IniValues::ReadString(std::string_view section, std::string_view key,
                                  std::string_view defaultValue) const {
    const Section* found = FindSection(*doc_, section);
    const Line* line =
        found ? FindKey(const_cast<Section&>(*found), key, ExactKeys(caseSensitive_, section))
              : nullptr;
    return std::string(
        Utf8Prefix(line ? std::string_view(line->value) : defaultValue, kMaxValueCharacters));
}

int IniValues::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    return ParseInteger(ReadString(section, key, "")).value_or(defaultValue);
}

// Duplicates are found through a set of the names seen, so that a section of many keys is
// listed in one pass.
std::vector<std::pair<std::string, std::string>> IniValues::ReadEntries(
    std::string_view section) const {
    const Section* found = FindSection(*doc_, section);
    if (!found) return {};
    const bool exact = ExactKeys(caseSensitive_, section);
    std::vector<std::pair<std::string, std::string>> entries;
    // Keys compared with case are looked up in place; folded ones need their folded copy.
    std::unordered_set<std::string_view> seenExact;
    std::unordered_set<std::string> seenFolded;
    for (const auto& line : found->lines) {
        if (!line.isKey) continue;
        const bool first = exact ? seenExact.insert(line.key).second
                                 : seenFolded.insert(AsciiLower(line.key)).second;
        if (first) entries.emplace_back(line.key, Utf8Prefix(line.value, kMaxValueCharacters));
    }
    return entries;
}

std::vector<std::string> IniValues::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    for (auto& entry : ReadEntries(section)) keys.push_back(std::move(entry.first));
    return keys;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    return Load().ReadString(section, key, defaultValue);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    return Load().ReadInteger(section, key, defaultValue);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    WriteValues({{std::string(section), std::string(key), std::string(value)}});
}

void IniFile::WriteValues(const std::vector<Setting>& settings) {
    std::vector<std::string> skipped;
    for (const Setting& setting : settings) CheckSectionName(path_, setting.section);
    Update(path_, [&](Document& doc) {
        bool changed = false;
        for (const Setting& setting : settings) {
            if (!Storable(setting.key) || !Storable(setting.value)) {
                skipped.push_back(SettingName(setting.section, setting.key));
                continue;
            }
            changed |= SetValue(doc, setting.section, setting.key, setting.value,
                                ExactKeys(caseSensitive_, setting.section));
        }
        return changed;
    });
    if (!skipped.empty()) FailWrite(path_, UnstorableReason(skipped));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
    return Load().ReadSection(section);
}

void IniFile::EraseSection(std::string_view section) {
    Update(path_, [&](Document& doc) {
        return std::erase_if(doc.sections, [&](const Section& candidate) {
                   return AsciiEqualNoCase(candidate.name, section);
               }) > 0;
    });
}

void IniFile::ReplaceSection(std::string_view section, const Entries& entries) {
    if (entries.empty()) return EraseSection(section);
    CheckSectionName(path_, section);
    std::vector<std::string> unstorable;
    for (const auto& [key, value] : entries) {
        if (!Storable(key) || !Storable(value)) unstorable.push_back(SettingName(section, key));
    }
    if (!unstorable.empty()) FailWrite(path_, UnstorableReason(unstorable));
    Update(path_, [&](Document& doc) {
        Section& target = FindOrAddSection(doc, section);
        // Key lines take the entries in order; blank lines and comments stay where they are.
        std::vector<Line> lines;
        std::size_t next = 0;
        bool changed = false;
        for (Line& line : target.lines) {
            if (!line.isKey) {
                lines.push_back(std::move(line));
                continue;
            }
            if (next == entries.size()) {
                changed = true;  // a key the section no longer holds
                continue;
            }
            const auto& [key, value] = entries[next++];
            if (line.key != key || line.value != value) {
                line = Line{true, key, value, {}};
                changed = true;
            }
            lines.push_back(std::move(line));
        }
        auto lastKey =
            std::find_if(lines.rbegin(), lines.rend(), [](const Line& line) { return line.isKey; });
        std::vector<Line> added;
        for (; next < entries.size(); ++next) {
            added.push_back(Line{true, entries[next].first, entries[next].second, {}});
            changed = true;
        }
        lines.insert(lastKey.base(), added.begin(), added.end());
        target.lines = std::move(lines);
        return changed;
    });
}

}  // namespace tabellon
