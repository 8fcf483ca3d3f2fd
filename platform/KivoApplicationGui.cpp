#include "platform/KivoApplicationGui.h"

#include "platform/Help.h"
#include "platform/HelpBrowserGui.h"
#include "platform/Messages.h"
#include "platform/MessagesGui.h"
#include "platform/TabOrderGui.h"
#include "platform/WindowPlacementGui.h"
#include "resources/Artwork.h"

#include <QFont>
#include <QIcon>
#include <QWidget>

#include <algorithm>

// Qt's switch for the hot keys that "&" marks in captions; some platforms
// (the offscreen one among them) start with it off.
Q_GUI_EXPORT void qt_set_sequence_auto_mnemonic(bool on);

namespace kivo {
namespace {
BoxMessages gBoxes;
}

KivoApplication::KivoApplication(int &argc, char **argv) : QApplication(argc, argv) {
    setMessages(&gBoxes);
    // The desktop matches the windows to the desktop entry by this name (the
    // Wayland app id, and the X11 window property that docks read); every
    // window carries the program's own icon.
    setDesktopFileName(QLatin1String(kApplicationId));
    setWindowIcon(applicationIcon());
    // Every command of the windows has its hot key, on every platform.
    qt_set_sequence_auto_mnemonic(true);
    // The windows are laid out for the Windows dialog font; a font of the
    // same metrics keeps their texts inside their controls.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
    // One font for every window, message box and hint: the dialog font the
    // windows are laid out for. Windows that need another size or weight
    // change only that, never the family.
    setFont(programFont());
    setFont(programFont(), "QMessageBox");
    setFont(programFont(), "QMessageBoxLabel");
    setFont(programFont(), "QTipLabel");
    setFont(programFont(), "QComboMenuItem");
    setFont(programFont(), "QMenu");
    setFont(programFont(), "QMenuBar");
    // Message boxes and the standard dialogs stay inside the screen with
    // their frames, as the windows that place themselves do.
    keepAllWindowsInside();
    // Tab goes through every window in reading order.
    keepTabOrderByReading();
    // The program's own guide opens in a window of ours.
    setGuideViewer(&showGuideWindow);
}

QFont KivoApplication::programFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    return f;
}

void KivoApplication::createWithIconOnce(QWidget *window) {
    if (!window->isWindow() || window->testAttribute(Qt::WA_WState_Created))
        return;
    const QWidgetList windows = topLevelWidgets();
    const bool alone = std::none_of(windows.cbegin(), windows.cend(), [window](const QWidget *w) {
        return w != window && w->testAttribute(Qt::WA_WState_Created);
    });
    const QIcon icon = windowIcon();
    if (!alone || icon.isNull() || window->testAttribute(Qt::WA_SetWindowIcon)) {
        window->winId();
        return;
    }
    setWindowIcon(QIcon());
    window->winId();
    setWindowIcon(icon);
}

KivoApplication::~KivoApplication() {
    delete guideWindow();
    if (&messages() == &gBoxes)
        setMessages(nullptr);
}

} // namespace kivo
