/*
 * Looks up Qt's own X server connection afresh at each call, and only after checking that Qt runs
 * on xcb.
 */
#include "platform/X11Gui.h"

#ifdef KIVO_HAVE_XCB
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

namespace kivo {

xcb_connection_t *x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace kivo
#endif
