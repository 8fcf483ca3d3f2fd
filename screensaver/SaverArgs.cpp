/*
 * Reads the screensaver's raw arguments in one pass from left to right. A Windows letter in first
 * place or a window id ends the pass at once with its mode, whatever follows. -root is only
 * remembered, because the environment's window is weighed against it after the loop. When nothing
 * is recognised the mode stays OwnWindow.
 */
#include "screensaver/SaverArgs.h"

namespace kivo::saver {

std::uint32_t parseWindowId(const QByteArray &text) {
    const QByteArray t = text.trimmed();
    bool ok = false;
    qulonglong v = 0;
    if (t.startsWith("0x") || t.startsWith("0X"))
        v = t.mid(2).toULongLong(&ok, 16);
    else if (!t.startsWith('+') && !t.startsWith('-'))
        v = t.toULongLong(&ok, 10);
    // Without the range test 0x100000001 would be cut to window 1; it gives 0 instead, as empty or
    // malformed text does.
    if (!ok || v > 0xFFFFFFFFull)
        return 0;
    return std::uint32_t(v);
}

SaverArgs parseSaverArgs(const QList<QByteArray> &args, const QByteArray &xscreensaverWindow) {
    SaverArgs a;
    const std::uint32_t envWindow = parseWindowId(xscreensaverWindow);
    bool root = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QByteArray &arg = args[i];
        QByteArray lower = arg.toLower();
        if (lower.startsWith("--"))
            lower.remove(0, 1);
        if (lower == "-root") {
            root = true;
            continue;
        }
        if (lower == "-window-id" || lower.startsWith("-window-id=")) {
            const QByteArray value = lower.contains('=')   ? arg.mid(arg.indexOf('=') + 1)
                                     : i + 1 < args.size() ? args[++i]
                                                           : QByteArray();
            a.mode = SaverMode::HostWindow;
            a.window = parseWindowId(value);
            return a;
        }
        if (lower == "-window")
            continue;
        // The Windows form: only the second character counts.
        if (i == 0 && arg.size() >= 2 && (arg[0] == '/' || arg[0] == '-') &&
            (arg.size() == 2 || arg[2] == ':' || arg[0] == '/')) {
            // After a dash the letter must stand alone or before a colon, so -s and -s:1 arrive
            // here and -scr does not, while /scr does.
            switch (lower[1]) {
            case 's':
                a.mode = SaverMode::FullScreen;
                return a;
            case 'c':
                a.mode = SaverMode::Configure;
                return a;
            case 'p':
                a.mode = SaverMode::Preview;
                a.window = args.size() > 1 ? parseWindowId(args[1]) : 0;
                return a;
            default:
                break;
            }
        }
    }
    // The environment's window beats -root.
    if (envWindow != 0) {
        a.mode = SaverMode::HostWindow;
        a.window = envWindow;
    } else if (root) {
        a.mode = SaverMode::RootWindow;
    }
    return a;
}

} // namespace kivo::saver
