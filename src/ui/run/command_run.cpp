/*
 * CommandRun drives a CommandRunner from the GUI thread. Start and StartJob hand the work to the
 * runner; Started then announces the run to CommandActivity and starts a fast poll timer and the
 * single-shot grace timer. ShowProgress fires only if the command outlives the grace time: it
 * raises the bar and the wait pointer and slows the polling. Poll refreshes the row count and
 * calls End once the runner reports Done. End clears the display, takes the outcome with Finish,
 * calls done and only then ends the announcement. CancelAndWait does the same without returning to
 * the event loop.
 */
#include "ui/run/command_run.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "services/data/result_lines.h"
#include "ui/run/command_activity.h"

namespace tabellon {

// Not constexpr, so it can be changed at run time; each later Started uses the new value.
std::chrono::milliseconds CommandRun::Grace{250};

CommandRun::CommandRun(DataModule& data, QWidget& bar, QObject* parent)
    : QObject(parent), runner_(data), bar_(bar) {
    status_ = new QLabel(&bar_);
    status_->setObjectName(QStringLiteral("runStatus"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), &bar_);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setToolTip(QStringLiteral("Stop the running command (Escape)"));
    cancel_->setCursor(Qt::ArrowCursor);
    auto* layout = new QHBoxLayout(&bar_);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(status_, 1);
    layout->addWidget(cancel_);
    // The bar stays hidden until ShowProgress; a run that ends within the grace time never shows
    // it.
    bar_.hide();
    timer_ = new QTimer(this);
    timer_->setInterval(kPollMilliseconds);
    connect(timer_, &QTimer::timeout, this, &CommandRun::Poll);
    grace_ = new QTimer(this);
    grace_->setSingleShot(true);
    connect(grace_, &QTimer::timeout, this, &CommandRun::ShowProgress);
    connect(cancel_, &QPushButton::clicked, this, &CommandRun::Cancel);
}

CommandRun::~CommandRun() {
    // The runner stops and waits for its command as it goes; the pointer must not stay busy.
    if (cursorSet_) QApplication::restoreOverrideCursor();
    // A run destroyed while its command runs still ends its announcement, so the other windows are
    // not left holding back.
    if (announced_) CommandActivity::Instance().Ended(*this);
}

bool CommandRun::Start(std::string text, std::shared_ptr<ResultLines> results, Done done) {
    // The running_ check comes first: a second Start during a run, or a refusal by the runner,
    // returns false and leaves done uncalled.
    if (running_ || !runner_.StartInto(std::move(text), std::move(results))) return false;
    return Started(std::move(done));
}

bool CommandRun::StartJob(CommandRunner::Job job, bool interruptEngine, Done done) {
    if (running_ || !runner_.StartJob(std::move(job), {}, interruptEngine)) return false;
    return Started(std::move(done));
}

bool CommandRun::Started(Done done) {
    running_ = true;
    done_ = std::move(done);
    // Announced at once: the data module serves this command alone from now on, and the other
    // windows must hold back before the user can reach their commands, however short the run.
    announced_ = true;
    CommandActivity::Instance().Began(*this);
    // Polls every 5 ms within the grace time; ShowProgress slows this to 40 ms.
    timer_->start(kQuickPollMilliseconds);
    grace_->start(Grace);
    return true;
}

void CommandRun::ShowProgress() {
    // The guard covers a grace timeout after the run has already ended.
    if (!running_) return;
    shown_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorSet_ = true;
    // A cancel asked for within the grace time keeps its word on the bar.
    if (runner_.GetState() != CommandRunner::State::Cancelling) {
        status_->setText(QStringLiteral("Running..."));
        cancel_->setEnabled(true);
    }
    bar_.show();
    timer_->setInterval(kPollMilliseconds);
    emit progressShown();
}

void CommandRun::Cancel() {
    if (!running_) return;
    // Cancel only asks the runner; End follows later from Poll once the runner reports Done.
    runner_.Cancel();
    status_->setText(QStringLiteral("Cancelling..."));
    cancel_->setEnabled(false);
}

void CommandRun::CancelAndWait() {
    if (!running_) return;
    Cancel();
    const std::chrono::milliseconds step{kPollMilliseconds};
    while (!runner_.WaitFor(step)) runner_.Poll();
    End();
}

void CommandRun::Poll() {
    runner_.Poll();
    switch (runner_.GetState()) {
        case CommandRunner::State::Running:
            // Before the bar shows, the label is not updated.
            if (!shown_) break;
            // Example: 12345 rows under an English locale give "Running... 12,345 rows fetched".
            status_->setText(progressText_.arg(QLocale::system().toString(
                                     static_cast<qlonglong>(runner_.RowsFetched()))));
            break;
        case CommandRunner::State::Done:
            End();
            break;
        default:
            break;
    }
}

void CommandRun::End() {
    timer_->stop();
    grace_->stop();
    shown_ = false;
    bar_.hide();
    if (cursorSet_) {
        QApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
    // running_ is cleared before done runs, so done may start the next command through Start.
    running_ = false;
    // The flag is cleared before done, so a run begun inside done sets it afresh and keeps its
    // announcement.
    const bool announced = std::exchange(announced_, false);
    CommandRunner::Outcome outcome = runner_.Finish();
    // done_ is moved out first, so a done set by a Start inside the callback is not overwritten;
    // an empty done is skipped.
    if (Done done = std::move(done_)) done(std::move(outcome));
    // Told only now that the data module serves every caller again, unless `done` has begun
    // the next run already.
    if (announced && !running_) CommandActivity::Instance().Ended(*this);
}

void CommandRun::Watch(QWidget& editor) {
    editor.installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&editor)) {
        // For scroll-area editors the viewport is watched as well as the widget itself.
        area->viewport()->installEventFilter(this);
    }
}

bool CommandRun::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    // Escape is taken only while the bar shows; before that it reaches the editor as usual.
    // Accepting the ShortcutOverride keeps shortcuts from taking it, and only the press cancels.
    if (shown_ && (press || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (press) Cancel();
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tabellon
