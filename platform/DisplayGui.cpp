#include "platform/DisplayGui.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>

#ifdef KIVO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace kivo {
namespace {

// The value of Qt's own option "-name value" (also "--name value"), or null.
QByteArray qtOption(int argc, char **argv, const char *name) {
    const QByteArray one = QByteArray("-") + name;
    const QByteArray two = QByteArray("--") + name;
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == one || arg == two)
            return QByteArray(argv[i + 1]);
    }
    return {};
}

// The platforms Qt tries, in order, without their ":options".
QList<QByteArray> platformCandidates(int argc, char **argv) {
    QByteArray wanted = qtOption(argc, argv, "platform");
    if (wanted.isEmpty())
        wanted = qgetenv("QT_QPA_PLATFORM");
    QList<QByteArray> names;
    if (wanted.isEmpty()) {
        // Qt's default on Linux is xcb; a Wayland session may make it try
        // Wayland first.
        if (qgetenv("XDG_SESSION_TYPE") == "wayland")
            names.append("wayland");
        names.append("xcb");
        return names;
    }
    for (const QByteArray &part : wanted.split(';')) {
        const qsizetype colon = part.indexOf(':');
        const QByteArray name = (colon < 0 ? part : part.left(colon)).trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QString x11Problem(int argc, char **argv) {
    QByteArray display = qtOption(argc, argv, "display");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("no display: DISPLAY is not set (start it in a desktop session)");
#ifdef KIVO_HAVE_XCB
    xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
    const bool failed = xcb_connection_has_error(c) != 0;
    xcb_disconnect(c);
    if (failed)
        return QStringLiteral("cannot open the display \"%1\"").arg(QString::fromLocal8Bit(display));
#endif
    return {};
}

QString waylandProblem() {
    QByteArray socket = qgetenv("WAYLAND_DISPLAY");
    if (socket.isEmpty())
        socket = "wayland-0";
    if (!socket.startsWith('/'))
        socket = qgetenv("XDG_RUNTIME_DIR") + '/' + socket;
    if (!QFileInfo::exists(QString::fromLocal8Bit(socket)))
        return QStringLiteral("cannot reach the Wayland display \"%1\"").arg(QString::fromLocal8Bit(socket));
    return {};
}

} // namespace

QString displayProblem(int argc, char **argv) {
    QString first;
    for (const QByteArray &name : platformCandidates(argc, argv)) {
        QString problem;
        if (name == "xcb")
            problem = x11Problem(argc, argv);
        else if (name.startsWith("wayland"))
            problem = waylandProblem();
        // Any other platform (offscreen, minimal, vnc, eglfs) needs no display
        // that could be looked for here.
        if (problem.isEmpty())
            return {};
        if (first.isEmpty())
            first = problem;
    }
    return first;
}

} // namespace kivo
