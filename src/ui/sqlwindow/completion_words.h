#pragma once

#include <QObject>
#include <QStringList>

namespace tabellon {

// The names of the open database that command editors complete: tables, views and their
// columns, written as a command needs them (quoted where a name must be). The main window sets
// them whenever it rebuilds its tree; every editor follows.
class CompletionWords : public QObject {
    Q_OBJECT
  public:
    static CompletionWords& Instance();

    const QStringList& Names() const { return names_; }
    void SetNames(QStringList names);

  signals:
    void changed();

  private:
    QStringList names_;
};

}  // namespace tabellon
