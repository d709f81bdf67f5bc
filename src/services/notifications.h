#pragma once

#include <cstdint>
#include <string>

namespace tabellon {

// The main window's notification message and its codes.
constexpr int WM_MAINNOTIFY = 1152;  // WM_USER + 128
constexpr int MN_REFRESH = 1;
constexpr int MN_RELEASE = 2;
// Second parameter of MN_REFRESH: the kind of schema change.
constexpr int kChangeDrop = 0;
constexpr int kChangeCreate = 1;
constexpr int kChangeAlter = 2;

// Shows a database error to the user; the UI shows the modal "DB error" box.
class ErrorReporter {
  public:
    virtual ~ErrorReporter() = default;
    virtual void ShowDbError(const std::string& message) = 0;
};

// Posts WM_MAINNOTIFY to the main window; never delivers synchronously.
class MainNotifier {
  public:
    virtual ~MainNotifier() = default;
    virtual void PostMainNotify(int code, std::intptr_t param) = 0;
};

}  // namespace tabellon
