/*
 * One shared signal source for SQL window events, made on first use.
 */
#include "ui/sqlwindow/sql_window_events.h"

namespace tabellon {

SqlWindowEvents& SqlWindowEvents::Instance() {
    static SqlWindowEvents events;
    return events;
}

}  // namespace tabellon
