#pragma once
// The test run's window: the screensaver's scene (SaverWidget) playing only
// the train the editor handed over, again and again, with the options the
// main window shows. It is a window of its own beside the editor (a
// top-level child, usable while the editor is modal); Escape or its close
// box closes it. It reads the catalogue and the pictures and writes nothing.
#include "preview/TestRunGui.h"

#include <QWidget>

namespace kivo::saver {

class SaverWidget;

class TestRunWindow : public QWidget {
  public:
    TestRunWindow(const TestRunTrain &train, QWidget *parent);

    SaverWidget *saverWidget() const { return saver_; }

  protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

  private:
    SaverWidget *saver_ = nullptr;
};

// The opener that the program registers (setTestRunOpener): one test run at
// a time; a new one replaces the window of the last.
void openTestRunWindow(QWidget *parent, const TestRunTrain &train);
// The window shown now, or null.
TestRunWindow *testRunWindow();

} // namespace kivo::saver
