#pragma once

#include <stdlib.h>

#include <clocale>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace tabellon::testing {

// Puts a variable back to the value it had when the guard was made, however the test ends.
template <typename T>
class RestoreOnExit {
  public:
    explicit RestoreOnExit(T& variable) : variable_(variable), saved_(variable) {}
    RestoreOnExit(T& variable, T value) : RestoreOnExit(variable) { variable_ = std::move(value); }
    ~RestoreOnExit() { variable_ = std::move(saved_); }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

  private:
    T& variable_;
    T saved_;
};

// Works in another folder until the guard goes, then returns to the folder the run was in.
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

  private:
    std::filesystem::path previous_;
};

// The process's numeric locale switched to German, which writes a decimal comma, as a Qt
// program gets it from the environment. Active() is false where the system lacks the locale;
// such a test skips.
class CommaDecimalLocale {
  public:
    CommaDecimalLocale() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        previous_ = current != nullptr ? current : "C";
        active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CommaDecimalLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool Active() const { return active_; }

  private:
    std::string previous_;
    bool active_ = false;
};

// Sets (or, given nullopt, removes) an environment variable until the guard goes, then puts
// back what was there.
class ScopedEnvironment {
  public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value)
        : name_(std::move(name)) {
        if (const char* old = ::getenv(name_.c_str())) previous_ = old;
        Apply(value);
    }
    ~ScopedEnvironment() { Apply(previous_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace tabellon::testing
