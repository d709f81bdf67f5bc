#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabellon {

// An SQL window's text as the program keeps it, with the database it was written for.
struct KeptWindow {
    std::string Database;
    std::string Text;

    bool operator==(const KeptWindow&) const = default;
};

// The one spelling of a database's path under which its windows and commands are kept: absolute,
// with links and "." or ".." resolved as far as the path exists.
std::string DatabaseKey(const std::string& path);

// A list of kept windows as the bytes of a file: each entry is a line with the byte lengths of
// database and text, then the two as they are, then a line end. Any byte, line ends and NULs
// included, comes back unchanged.
std::string EncodeKeptWindows(const std::vector<KeptWindow>& windows);
// The entries of a file; a damaged or cut entry ends the list at the last whole one.
std::vector<KeptWindow> DecodeKeptWindows(std::string_view bytes);

}  // namespace tabellon
