#pragma once
// The opening steps of a dialog, run once for each showing: at its first
// activation after it has been shown, or, where no activation follows (the
// platform kept it the active window), as soon as the event loop has handled
// the showing. Later activations (a message box or another dialog that
// closes over it) leave the dialog as the user left it.
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kivo {

class OpeningSteps {
  public:
    OpeningSteps(QWidget *window, std::function<void()> steps) : window_(window), steps_(std::move(steps)) {}

    // From the window's showEvent (not for a spontaneous one, such as a
    // restore from the task bar).
    void shown();
    // From the window's WindowActivate event.
    void activated() { run(); }
    // From the window's close (done()).
    void closed() { pending_ = false; }
    bool pending() const { return pending_; }

  private:
    void run();

    QPointer<QWidget> window_;
    std::function<void()> steps_;
    bool pending_ = false;
};

// A dialog that hands its showing and its activation on to its opening
// steps; the window's own done() tells them of its close.
class OpeningDialog : public QDialog {
  public:
    OpeningDialog(QWidget *parent, Qt::WindowFlags flags, std::function<void()> steps)
        : QDialog(parent, flags), opening_(this, std::move(steps)) {}

    // Whether the opening steps of the present showing have run.
    bool OpeningDone() const { return !opening_.pending(); }

  protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

    OpeningSteps opening_;
};

} // namespace kivo
