#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tabellon {

// Firebird 3 keeps names to 31 bytes.
inline constexpr std::size_t kFirebirdNameBytes = 31;

// True for the words Firebird 3 reserves, compared without regard to ASCII case.
bool IsFirebirdReserved(std::string_view word);

// A name as Firebird 3 reads it. A plain name (an ASCII letter, then letters, digits, "_" and
// "$") that Firebird does not reserve is written in capitals, which Firebird takes for the same
// name, as the engine ignores ASCII case too; a reserved word in capitals inside double quotes;
// any other name in double quotes as written, inner double quotes doubled.
std::string FirebirdIdentifier(std::string_view name);

// The names of one Firebird name space (tables and views together, the columns of one table,
// indexes). Firebird ignores trailing blanks in a name, allows no empty name and cuts none
// beyond 31 bytes, so such names are changed, and made distinct with a number where changing
// them would make two the same. A name given again in any ASCII case gets the same answer.
class FirebirdNames {
  public:
    std::string Name(std::string_view name);
    // The answer Name gave for this name before, if any.
    std::optional<std::string> Known(std::string_view name) const;

  private:
    std::map<std::string, std::string> given_;  // by the name in small ASCII letters
    std::set<std::string> taken_;               // by the name as Firebird compares it
};

}  // namespace tabellon
