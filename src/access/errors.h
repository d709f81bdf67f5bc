#pragma once

#include <stdexcept>
#include <string>

namespace tabellon {

// Common base of every failure the access layer reports; callers catch this one.
class DbError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The access layer's own failures (missing database property, driver not loadable...).
class DbAccessError : public DbError {
  public:
    using DbError::DbError;
};

// The engine's messages and a missing database file.
class EDatabaseError : public DbError {
  public:
    using DbError::DbError;
};

}  // namespace tabellon
