#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabellon {

// A small ini-file reader and writer that keeps the order of sections and keys. Every call opens
// the file, does its work and releases it; nothing is cached between calls.
// Section names match without regard to ASCII case; key names too, except in sections created
// with case-sensitive keys (file paths on Linux are case-sensitive).
class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }

    // A missing file, section or key reads as the default. Values are read up to 2047 characters.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Decimal with optional sign, or hexadecimal with "$" or "0x"/"0X"; other text: the default.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // An existing key keeps its place; a new one goes to the end of its section.
    // A failed write raises std::runtime_error "Unable to write to <path>".
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    // Key names of a section in file order.
    std::vector<std::string> ReadSection(std::string_view section) const;
    void EraseSection(std::string_view section);

private:
    std::string path_;
};

}  // namespace tabellon
