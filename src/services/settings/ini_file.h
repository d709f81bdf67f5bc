#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabellon {

namespace ini {
struct Document;
}

// The values of a settings file as read once, for readers of many values: each reading is then
// a lookup, however large the file. A file that exists but cannot be read, or is no regular file
// (a pipe, a device, the open database), reads as empty, and Problem() says why.
class IniValues {
  public:
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    std::vector<std::string> ReadSection(std::string_view section) const;
    // The keys of a section with their values, in file order; a repeated key counts once, with
    // its first value, as ReadString reads it.
    std::vector<std::pair<std::string, std::string>> ReadEntries(std::string_view section) const;
    // "<path>: <reason>" when the file was refused; empty when it was read or is missing.
    const std::string& Problem() const { return problem_; }

  private:
    friend class IniFile;
    std::shared_ptr<const ini::Document> doc_;
    std::vector<std::string> caseSensitive_;
    std::string problem_;
};

// A small ini-file reader and writer that keeps the order of sections and keys. Every call opens
// the file, does its work and releases it; nothing is cached between calls.
// Section names match without regard to ASCII case; key names too, except in the sections named
// in caseSensitiveKeySections (file paths on Linux are case-sensitive).
// A key that would not read back as written (it holds "=", or begins with a quote, "[" or a
// blank) is written between double quotes, inner quotes doubled. Keys and values holding a line
// break cannot be stored. Lines end at CR LF, LF or CR; a rewritten file keeps the line ends of
// its first line, and a write that changes nothing leaves the file untouched.
// Failed writes raise FileWriteError ("Unable to write to <path>: <reason>") and leave the file
// as it was.
class IniFile {
  public:
    using Entries = std::vector<std::pair<std::string, std::string>>;
    struct Setting {
        std::string section;
        std::string key;
        std::string value;
    };

    explicit IniFile(std::string path, std::vector<std::string> caseSensitiveKeySections = {})
        : path_(std::move(path)), caseSensitive_(std::move(caseSensitiveKeySections)) {}

    const std::string& Path() const { return path_; }

    // Reads the file once; the readers below each read it anew.
    IniValues Load() const;

    // A missing file, section or key reads as the default. Values are read up to 2047 characters.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Decimal with optional sign, or hexadecimal with "$" or "0x"/"0X"; other text: the default.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // An existing key keeps its place; a new one goes to the end of its section. A key or value
    // that cannot be stored fails the write, naming it.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Writes several values in one go. Those that cannot be stored are skipped: the others are
    // written, then one FileWriteError names the skipped ones as SECTION/KEY.
    void WriteValues(const std::vector<Setting>& settings);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    // Key names of a section in file order.
    std::vector<std::string> ReadSection(std::string_view section) const;
    void EraseSection(std::string_view section);
    // Gives the section exactly these keys and values in one write, so that a failure cannot
    // leave it half rewritten.
    void ReplaceSection(std::string_view section, const Entries& entries);

  private:
    std::string path_;
    std::vector<std::string> caseSensitive_;
};

}  // namespace tabellon
