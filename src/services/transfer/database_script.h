#pragma once

#include <cstdint>
#include <string>

#include "services/data/work_control.h"

namespace tabellon {

class DbConnection;

// Writes the whole database as a script the engine's shell loads into an equal database: with
// foreign keys off, inside one transaction, each table's CREATE followed by its rows, tables
// ordered so that a table comes after those its foreign keys refer to (otherwise in the order
// they were made), then the indexes, triggers and views in the order they were made. The
// sequence counters of AUTOINCREMENT, the planner's statistics and virtual tables are carried
// the way the shell's own dump carries them. Values keep their storage class exactly: blobs as
// X'..', reals with every digit they need, infinities as 9e999. Goes through the safe file
// writer a piece at a time; answers the number of rows written; a cancel leaves the file as it
// was.
std::int64_t WriteDatabaseScript(DbConnection& db, const std::string& path,
                                 const WorkControl& control = {});

}  // namespace tabellon
