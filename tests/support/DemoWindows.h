#pragma once
// Configuration mode's windows, made as the program makes them at its start
// on a demo installation of their own, with a fresh program-wide KivoList
// and every message box recorded. open() makes them; close() (or the end of
// the object) deletes them and forgets the forms.
#include "tests/support/FreshKivo.h"
#include "tests/support/MessageRecorder.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

class QWidget;

namespace kivo {
class TForm2;
}

namespace kivo::test {

class DemoWindows {
  public:
    DemoWindows() = default;
    ~DemoWindows() { close(); }
    DemoWindows(const DemoWindows &) = delete;
    DemoWindows &operator=(const DemoWindows &) = delete;

    // Writes the demo installation, with that Control.ini when one is given,
    // starts as "/c" does on it and makes the windows. A fatal failure when
    // the folder cannot be made.
    void open(const QByteArray &controlIni = {});
    // Deletes the windows that open() made: the parentless ones own the
    // others, and the pointers to them go with them.
    void close();

    QTemporaryDir dir;
    FreshKivo fresh;
    MessageRecorder boxes;
    TForm2 *main = nullptr;
    QList<QWidget *> windows; // every window that open() made
};

} // namespace kivo::test
