#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

namespace tabellon {

// Runs answer on the next modal window as soon as it shows (it runs inside its event loop), so
// a test can stand in for the user of a dialog that blocks.
inline void WhenModal(std::function<void(QWidget*)> answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            answer(modal);
        }
    });
    poll->start(10);
}

}  // namespace tabellon
