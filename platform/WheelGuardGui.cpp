#include "platform/WheelGuardGui.h"

#include <QComboBox>
#include <QEvent>

namespace kivo {
namespace {

class WheelGuard final : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() != QEvent::Wheel)
            return false;
        auto *list = static_cast<QComboBox *>(watched);
        if (list->hasFocus())
            return false;
        e->ignore(); // handed on to the window, as if the list were not there
        return true;
    }
};

} // namespace

void ignoreWheelUnlessFocused(QComboBox *list) { list->installEventFilter(new WheelGuard(list)); }

} // namespace kivo
