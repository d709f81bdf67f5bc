#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <utility>

namespace tabellon {

// The function keys of the SQL window, one filter installed on both editors: F2 to F8 without
// any modifier (and no mouse button held) run their command and never reach the editor; with a
// modifier, and every other key, go on to the editor unchanged. Other keys with modifiers
// (Ctrl+Return) may be bound as chords, which are consumed the same way.
class HotKeys : public QObject {
  public:
    using Command = std::function<void()>;
    explicit HotKeys(QObject* parent) : QObject(parent) {}

    // The command of a key; a key given no command is still consumed when it is one of F2..F8.
    void Bind(int key, Command command) { commands_[key] = std::move(command); }
    // The command of a key pressed with exactly these modifiers.
    void BindChord(int key, Qt::KeyboardModifiers modifiers, Command command) {
        chords_[{key, static_cast<int>(modifiers)}] = std::move(command);
    }
    // Watches the widget and, for scroll areas, the viewport that receives the keys.
    void Watch(QWidget& editor);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::map<int, Command> commands_;
    std::map<std::pair<int, int>, Command> chords_;
};

}  // namespace tabellon
