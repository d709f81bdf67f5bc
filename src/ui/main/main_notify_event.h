#pragma once

#include <QEvent>
#include <QPointer>
#include <cstdint>

#include "services/notifications.h"

namespace tabellon {

// The main window's notification, posted so that it runs after the poster's handler returned.
class MainNotifyEvent : public QEvent {
  public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(WM_MAINNOTIFY);

    MainNotifyEvent(int code, std::intptr_t param);

    int Code() const { return code_; }
    std::intptr_t Param() const { return param_; }
    // For MN_RELEASE: the object to destroy, or null once it is already gone.
    QObject* Released() const { return released_; }

  private:
    int code_;
    std::intptr_t param_;
    QPointer<QObject> released_;
};

}  // namespace tabellon
