#include "ui/main/main_notify_event.h"

namespace tabellon {

static_assert(MainNotifyEvent::kType > QEvent::User && MainNotifyEvent::kType < QEvent::MaxUser);

// The object to release is tracked from the moment of posting: if it dies before the event is
// handled (its window closed meanwhile), the handler finds null instead of a dangling pointer.
MainNotifyEvent::MainNotifyEvent(int code, std::intptr_t param)
    : QEvent(kType),
      code_(code),
      param_(param),
      released_(code == MN_RELEASE ? reinterpret_cast<QObject*>(param) : nullptr) {}

}  // namespace tabellon
