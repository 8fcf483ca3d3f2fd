#include "dialogs/OpeningStepsGui.h"

#include "platform/HandlerGui.h"

namespace kivo {

void OpeningSteps::shown() {
    pending_ = true;
    QMetaObject::invokeMethod(
        window_, [this] { run(); }, Qt::QueuedConnection);
}

void OpeningSteps::run() {
    if (!pending_ || !window_ || !window_->isVisible())
        return;
    pending_ = false;
    guarded(steps_);
}

} // namespace kivo
