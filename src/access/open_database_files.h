#pragma once

#include <string>

namespace tabellon {

// The database files the program holds open through the engine, known by device and inode, so
// that a link, a second hard link or another spelling of the path is recognised too. Another
// descriptor of such a file, however briefly opened, is closed again, and closing any
// descriptor of a file drops every lock the process holds on it; a file moved over it leaves
// the engine writing into a deleted file. So the program neither reads nor writes these (nor
// their journal, WAL and shared-memory companions) as ordinary files. Safe from any thread.
void AddOpenDatabase(const void* owner, const std::string& path);
void RemoveOpenDatabase(const void* owner);
// Whether the path (after its links) is an open database or one of its companions. Looks at the
// path with stat only; nothing is opened.
bool IsOpenDatabaseFile(const std::string& path);

// The reason given when a file is refused for being the open database.
extern const char* const kOpenDatabaseReason;

}  // namespace tabellon
