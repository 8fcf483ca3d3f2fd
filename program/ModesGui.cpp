#include "program/ModesGui.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "dialogs/Kivo_Unit11.h"
#include "dialogs/Kivo_Unit13.h"
#include "preview/Kivo_Unit10.h"
#include "preview/Kivo_Unit12.h"
#include "program/Kivo_Unit1.h"
#include "program/Kivo_Unit9.h"
#include "settings/Kivo_Unit2.h"
#include "settings/Kivo_Unit3.h"
#include "settings/Kivo_Unit4.h"
#include "settings/Kivo_Unit6.h"

#include <QApplication>
#include <QEvent>

namespace kivo {
namespace {

// With KIVO_QUIT_WHEN_SHOWN set the program ends at the main window's first
// paint: the start-up benchmark measures the time to that point.
class QuitOnFirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }
};

int runConfiguration() {
    // The main window comes first: its creation loads the settings and the
    // languages before any other window exists.
    auto *main = new TForm2;
    QObject::connect(main, &TForm2::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    new TForm3;
    new TForm4;
    // TForm5 (information window) comes here.
    new TForm6;
    // TForm7 (train editor) and TForm8 (train-name dialog) come here; the
    // preview window is a top-level child of the editor, so that it stays
    // usable while the modal editor is open: new TForm10(editor).
    new TForm10;
    new TForm12;
    new TForm11;
    new TForm13;
    kivo().start.AllWindowsCreated = true;
    if (qEnvironmentVariableIsSet("KIVO_QUIT_WHEN_SHOWN"))
        main->installEventFilter(new QuitOnFirstPaint(main));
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
