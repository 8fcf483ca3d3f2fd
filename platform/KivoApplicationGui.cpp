#include "platform/KivoApplication.h"

#include "platform/Messages.h"
#include "platform/MessagesGui.h"
#include "platform/PlatformError.h"

namespace kivo {
namespace {
BoxMessages gBoxes;
}

KivoApplication::KivoApplication(int &argc, char **argv) : QApplication(argc, argv) {
    setMessages(&gBoxes);
}

KivoApplication::~KivoApplication() {
    if (&messages() == &gBoxes)
        setMessages(nullptr);
}

bool KivoApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const PlatformError &e) {
        messages().errorReport(e.message());
    }
    return false;
}

} // namespace kivo
