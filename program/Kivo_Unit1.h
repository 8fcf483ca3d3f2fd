#pragma once
// The launcher of screen-saver mode: a black full-screen window with one
// status line. At its activation it starts the KIVO screensaver with /s; when
// its timer fires three seconds after creation it waits for the screensaver
// to end (NT family from version 5 on) and closes, which ends the program.
#include "platform/Process.h"

#include <QByteArray>
#include <QWidget>

class QLabel;
class QTimer;

namespace kivo {

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The launch sequence, run at every activation.
    void FormActivate();
    // Timer1's handler: stop, wait for the screensaver where the system
    // calls for it, close.
    void Timer1Timer();

    QLabel *ParLabel = nullptr;
    QTimer *Timer1 = nullptr;

    bool LaunchedFlag = false;
    QByteArray ChosenScreensaver; // file name without directory, or empty
    QByteArray StatusText;        // what ParLabel shows, as bytes

  protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

  private:
    void setStatus(const QByteArray &text);
    void closeOnInput();

    Process process_;
};

} // namespace kivo
