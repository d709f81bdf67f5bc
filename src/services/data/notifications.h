#pragma once

#include <string>

namespace tabellon {

// What a command did to the schema, for the tree to follow.
enum class SchemaChange { Drop, Create, Alter };

// Shows a database error to the user; the UI shows the modal "DB error" box.
class ErrorReporter {
  public:
    virtual ~ErrorReporter() = default;
    virtual void ShowDbError(const std::string& message) = 0;
};

// What the core tells the main window. The window's side queues each call, so a notification
// never runs inside the command that caused it.
class MainNotifier {
  public:
    virtual ~MainNotifier() = default;
    // A command changed the schema: the tree is to be rebuilt.
    virtual void SchemaChanged(SchemaChange change) = 0;
};

}  // namespace tabellon
