#include "program/ModesGui.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "dialogs/Kivo_Unit11.h"
#include "dialogs/Kivo_Unit13.h"
#include "dialogs/Kivo_Unit5.h"
#include "editor/Kivo_Unit7.h"
#include "editor/Kivo_Unit8.h"
#include "platform/FirstFrameGui.h"
#include "platform/HandlerGui.h"
#include "platform/KivoApplicationGui.h"
#include "platform/WindowPlacementGui.h"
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

TForm2 *createMainWindow() {
    // The main window comes first: its creation loads the settings and the
    // languages before any other window exists.
    return new TForm2;
}

void createOtherWindows() {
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
}

namespace {

// The main window's first frame needs none of the other windows, so they are
// created in their fixed order right after it has been painted. Anything
// that the user does before then (a key, a click, a shortcut reaching any
// window) has them created first, so every handler finds every window.
class CreateOthersAfterFirstFrame final : public QObject {
  public:
    explicit CreateOthersAfterFirstFrame(TForm2 *main) : QObject(main), main_(main) { qApp->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *e) override {
        switch (e->type()) {
        case QEvent::Paint:
            if (watched == main_ && !posted_) {
                posted_ = true;
                // Two steps through the queue: whatever the paint itself
                // queued for the frame (the start-up benchmark's end point
                // among it) runs first.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        QMetaObject::invokeMethod(this, &CreateOthersAfterFirstFrame::createNow, Qt::QueuedConnection);
                    },
                    Qt::QueuedConnection);
            }
            break;
        case QEvent::WindowActivate:
            if (watched == main_)
                activated_ = true;
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Close:
        case QEvent::DragEnter:
        case QEvent::Drop:
            createNow();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    void createNow() {
        if (done_)
            return;
        done_ = true;
        qApp->removeEventFilter(this);
        createOtherWindows();
        // An activation of the main window before now found no preview
        // window and no editor to place: it is handled again, as it would
        // have been with every window there (its installation check has
        // run and does not run twice).
        if (activated_)
            guarded([this] { main_->FormActivate(); });
    }

    TForm2 *main_;
    bool activated_ = false;
    bool posted_ = false;
    bool done_ = false;
};

} // namespace

void createOtherWindowsAfterFirstFrame(TForm2 *main) { new CreateOthersAfterFirstFrame(main); }

TForm2 *createConfigurationWindows() {
    TForm2 *main = createMainWindow();
    createOtherWindows();
    return main;
}

namespace {

int runConfiguration() {
    // The main window is centred with the frame that it will get: the window
    // manager is asked for it while the window is being built.
    askForFramesEarly();
    TForm2 *main = createMainWindow();
    QObject::connect(main, &TForm2::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    createOtherWindowsAfterFirstFrame(main);
    QuitAtFirstFrame::installIfAsked(main); // the start-up benchmark's end point
    KivoApplication::createWithIconOnce(main);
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
