#pragma once
// The boundary of every handler. A platform failure (PlatformError) thrown
// inside a handler is caught here, shown in the general error report and ends
// the operation under way; it never travels through Qt's event delivery,
// which Qt does not allow.
//
//   connectHandler(OKBtn, &QPushButton::clicked, this, &TForm2::OKBtnClick);
//   void TForm7::keyPressEvent(QKeyEvent *e) { guarded([&] { FormKeyDown(e); }); }
#include "platform/Messages.h"
#include "platform/PlatformError.h"

#include <QObject>

#include <utility>

namespace kivo {

// Runs f; a PlatformError goes to the general error report. Gives whether f
// ran to its end.
template <class F> bool guarded(F &&f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const PlatformError &e) {
        messages().errorReport(e.message());
        return false;
    }
}

// Connects signal to a handler of receiver that takes no arguments; the
// signal's arguments are dropped. The handler runs inside guarded().
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection connectHandler(Sender *sender, Signal signal, Receiver *receiver, Handler handler,
                                       Qt::ConnectionType type = Qt::AutoConnection) {
    return QObject::connect(
        sender, signal, receiver, [receiver, handler] { guarded([&] { (receiver->*handler)(); }); }, type);
}

} // namespace kivo
