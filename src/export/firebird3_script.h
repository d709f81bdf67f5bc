#pragma once

#include <functional>
#include <string>

#include "services/data/data_module.h"
#include "services/data/work_control.h"

namespace tabellon {

// The schema as a script that Firebird 3 runs on a new database (made with DEFAULT CHARACTER SET
// UTF8 and connected with the character set UTF8): tables in an order where every foreign key
// refers to a table already made, with their keys, unique constraints and indexes; views with
// their column lists and queries; what Firebird has no equivalent for (triggers, partial
// indexes, indexes on expressions, the engine's own tables) as "--" comments that say why. With
// `withData` every row follows as an INSERT, the foreign keys are added after the rows, and an
// INTEGER PRIMARY KEY goes on counting after the highest row. Built from the catalogue and the
// engine's pragmas; names, types and defaults are written the Firebird way, string literals and
// comments of the views as they are. One statement per entry, each ending with ";".
TextLines Firebird3Script(DataModule& data, bool withData);

// The same script handed on an entry at a time as it is made, so that the rows of a table of
// any size are never held. `control` hears of the rows written and stops the work (raising
// WorkCancelled) when the user cancels.
using EntryWriter = std::function<void(std::string entry)>;
void WriteFirebird3Script(DataModule& data, bool withData, const EntryWriter& entry,
                          const WorkControl& control = {});

}  // namespace tabellon
