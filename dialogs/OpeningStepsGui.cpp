/*
 * Each showing queues a run of the steps, and an activation may run them sooner; whichever comes
 * first clears pending_.
 */
#include "dialogs/OpeningStepsGui.h"

#include "platform/HandlerGui.h"

#include <QShowEvent>

namespace kivo {

void OpeningSteps::shown() {
    pending_ = true;
    QMetaObject::invokeMethod(
        window_, [this] { run(); }, Qt::QueuedConnection);
}

void OpeningSteps::run() {
    if (!pending_ || !window_ || !window_->isVisible())
        return;
    // Cleared before the steps run, because a message box they open can cause another activation.
    pending_ = false;
    guarded(steps_);
}

bool OpeningDialog::event(QEvent *e) {
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        opening_.activated();
    return r;
}

void OpeningDialog::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (!e->spontaneous())
        opening_.shown();
}

} // namespace kivo
