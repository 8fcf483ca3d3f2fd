/*
 * Shows a black full-screen window that starts the screensaver as a separate process and then
 * closes itself. Showing the window asks for activation, and activation runs the launch, which
 * picks a file, starts it and sets the status line. The timer's single tick reads LaunchedFlag to
 * decide whether to wait for that process, then releases it and closes. Keys and mouse have no
 * effect until that tick.
 */
#include "program/Kivo_Unit1.h"

#include "platform/HandlerGui.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "platform/Ansi.h"
#include "platform/Files.h"
#include "settings/Language.h"
#include "settings/Settings.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

namespace kivo {
namespace {
const QByteArray kFirstScreensaver = "Kivo.scr";
const QByteArray kSecondScreensaver = "KIVO Screensaver.scr";
} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    forms().Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KIVO-Start"));

    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::yellow);
    setPalette(pal);
    setAutoFillBackground(true);
    setCursor(Qt::BlankCursor);
    // Without tracking, Qt sends move events only while a button is held, and plain movement would
    // go unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    ParLabel = new QLabel(this);
    ParLabel->setObjectName(QStringLiteral("ParLabel"));
    // The program's font, at the status line's character height.
    QFont font = ParLabel->font();
    font.setPixelSize(19);
    ParLabel->setFont(font);
    ParLabel->setPalette(pal);
    ParLabel->move(112, 64);
    // Presses and moves over the text go straight to the form's own handlers.
    ParLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    if (const QScreen *s = QGuiApplication::primaryScreen())
        setGeometry(s->geometry());
    setWindowState(Qt::WindowFullScreen);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Counted from construction, not from the launch; a late activation does not extend it.
    Timer1->setInterval(3000);
    connectHandler(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();
}

TForm1::~TForm1() {
    // Clears the shared pointer only if it still refers to this window, so that another instance
    // registered since then stays reachable.
    if (forms().Form1 == this)
        forms().Form1 = nullptr;
}

void TForm1::setStatus(const QByteArray &text) {
    StatusText = text;
    ParLabel->setText(fromAnsi(text));
    // No layout manages the label, so it has to be resized to fit each new text.
    ParLabel->adjustSize();
}

void TForm1::FormActivate() {
    // The constructor could only assume the primary screen; this follows the screen that the
    // window is on now.
    if (const QScreen *s = screen())
        setGeometry(s->geometry());
    // Once the screensaver runs, a later activation (the focus coming back
    // from its window) must not start a second one and lose the first.
    if (process_.started())
        return;

    const StartupState &st = kivo().start;
    LaunchedFlag = false;
    const LauncherSettings settings = readLauncherSettings(kivo().SettingsFile());
    const LanguagePass texts(st.SystemRootDir + "\\KIVO\\Kivo_Vovo.lng", settings.Language);
    const QByteArray msg1 = texts.text("Form1.msg1", "The screensaver will be started");
    const QByteArray msg2 = texts.text("Form1.msg2", "KIVO screensaver is not properly installed.");
    const QByteArray msg3 = texts.text("Form1.msg3", "Start of screensaver failed");

    // These flags were set at program start, whereas the files are looked up again below. A
    // screensaver file removed in between therefore leads to msg3, not msg2.
    if (!(st.ScreensaverInstalled && st.DataDirExists)) {
        setStatus(msg2);
        return;
    }
    // With Kiv2Priority set and only Kivo.scr present, "KIVO Screensaver.scr" is tried first, is
    // not found, and Kivo.scr is chosen.
    const QByteArray &preferred = settings.Kiv2Priority ? kSecondScreensaver : kFirstScreensaver;
    const QByteArray &other = settings.Kiv2Priority ? kFirstScreensaver : kSecondScreensaver;
    if (fileExists(st.SystemRootDir + "\\" + preferred))
        ChosenScreensaver = preferred;
    else if (fileExists(st.SystemRootDir + "\\" + other))
        ChosenScreensaver = other;
    else
        ChosenScreensaver.clear();

    if (isVisible()) {
        raise();
        activateWindow();
    }
    // With no file chosen there is nothing to start: the start fails.
    const bool created =
        !ChosenScreensaver.isEmpty() &&
        process_.start(nativePath(st.SystemRootDir + "\\" + ChosenScreensaver), {QStringLiteral("/s")});
    if (created) {
        // Set only after a successful start, because Timer1Timer() waits for the process on the
        // strength of this flag.
        LaunchedFlag = true;
        setStatus(msg1 + ": " + ChosenScreensaver);
    } else {
        setStatus(msg3);
    }
}

void TForm1::Timer1Timer() {
    // Makes the timer fire once. From here on isActive() is false, which lets closeOnInput() close
    // the window.
    Timer1->stop();
    const StartupState &st = kivo().start;
    if (LaunchedFlag && st.IsWinNT && st.OsMajorVersion >= 5) {
        // This window covers the screen and stays on top, so it is minimized before the wait
        // begins.
        showMinimized();
        process_.waitForEnd();
    }
    // Reached on every path, also when nothing was started; it must stay after the wait, which
    // still needs the process.
    process_.release();
    close();
}

bool TForm1::event(QEvent *e) {
    // The launch runs first, and the event still goes on to QWidget afterwards.
    if (e->type() == QEvent::WindowActivate)
        guarded([this] { FormActivate(); });
    return QWidget::event(e);
}

void TForm1::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // Asks for the focus: a full-screen window normally gets it from the
    // window manager, but without one nothing would activate the window and
    // the launch would never run.
    activateWindow();
}

void TForm1::closeOnInput() {
    // An active timer means that the tick is still to come, so early input, such as a mouse moved
    // while the window appears, cannot cut the launch short.
    if (!Timer1->isActive())
        close();
}

void TForm1::keyPressEvent(QKeyEvent *e) {
    closeOnInput();
    e->accept();
}

void TForm1::mousePressEvent(QMouseEvent *e) {
    closeOnInput();
    e->accept();
}

// A move of any distance counts, but only once the timer has stopped.
void TForm1::mouseMoveEvent(QMouseEvent *e) {
    closeOnInput();
    e->accept();
}

} // namespace kivo
