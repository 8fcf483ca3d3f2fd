#include "program/ModesGui.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "dialogs/Kivo_Unit11.h"
#include "dialogs/Kivo_Unit5.h"
#include "dialogs/Kivo_Unit13.h"
#include "editor/Kivo_Unit7.h"
#include "editor/Kivo_Unit8.h"
#include "preview/Kivo_Unit10.h"
#include "preview/Kivo_Unit12.h"
#include "program/Kivo_Unit1.h"
#include "platform/FirstFrameGui.h"
#include "program/Kivo_Unit9.h"
#include "settings/Kivo_Unit2.h"
#include "settings/Kivo_Unit3.h"
#include "settings/Kivo_Unit4.h"
#include "settings/Kivo_Unit6.h"

#include <QApplication>
#include <QEvent>

namespace kivo {

TForm2 *createConfigurationWindows() {
    // The main window comes first: its creation loads the settings and the
    // languages before any other window exists.
    auto *main = new TForm2;
    new TForm3;
    new TForm4;
    new TForm5;
    new TForm6;
    // The preview window is a top-level child of the editor, so that it stays
    // usable while the modal editor is open.
    auto *editor = new TForm7;
    new TForm8(editor);
    new TForm10(editor);
    new TForm12;
    new TForm11;
    new TForm13;
    kivo().start.AllWindowsCreated = true;
    return main;
}

namespace {

int runConfiguration() {
    TForm2 *main = createConfigurationWindows();
    QObject::connect(main, &TForm2::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    QuitAtFirstFrame::installIfAsked(main); // the start-up benchmark's end point
    main->show();
    return qApp->exec();
}

} // namespace

int runMode(const QList<QByteArray> &args) {
    switch (kivo().start.ModeLetter) {
    case 'C':
        return runConfiguration();
    case 'S': {
        auto *launcher = new TForm1;
        launcher->show();
        return qApp->exec();
    }
    case 'P': {
        auto *preview = new TForm9(args);
        preview->show();
        return qApp->exec();
    }
    default:
        return 0;
    }
}

} // namespace kivo
