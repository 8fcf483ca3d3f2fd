#pragma once
// The application object: the program's identity on the desktop, the message
// boxes and the fonts of the windows.
// Platform failures are caught at the boundary of each handler
// (platform/HandlerGui.h), never here: an exception must not travel through
// Qt's event delivery at all.
#include <QApplication>
#include <QFont>

namespace kivo {

// The program's id on the desktop: the name of its desktop entry, icon and
// AppStream metainfo file.
inline constexpr const char kApplicationId[] = "io.github.kivovovo.KivoVovo";

class KivoApplication : public QApplication {
  public:
    KivoApplication(int &argc, char **argv);
    ~KivoApplication() override;

    // The font of every window, message box and hint.
    static QFont programFont();
};

} // namespace kivo
