/*
 * Holds one shared list of names. SetNames drops repeated names and signals changed only when the
 * list differs from the one it holds.
 */
#include "ui/sqlwindow/completion_words.h"

namespace tabellon {

CompletionWords& CompletionWords::Instance() {
    static CompletionWords words;
    return words;
}

void CompletionWords::SetNames(QStringList names) {
    names.removeDuplicates();
    if (names == names_) return;
    names_ = std::move(names);
    emit changed();
}

}  // namespace tabellon
