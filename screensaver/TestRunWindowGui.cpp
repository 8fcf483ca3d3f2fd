/*
 * Plays one handed-over train in a window filled by the screensaver's scene widget. The opener
 * closes the window of the last run, then builds a new one, whose constructor turns the train into
 * the scene's input and the caption. A shared guarded pointer remembers the open window for the
 * opener and for testRunWindow.
 */
#include "screensaver/TestRunWindowGui.h"

#include "catalogue/Kivo_List.h"
#include "platform/Ansi.h"
#include "platform/PlatformError.h"
#include "screensaver/SaverInput.h"
#include "screensaver/SaverWidget.h"
#include "settings/Language.h"

#include <QKeyEvent>
#include <QPointer>

#include <random>

namespace kivo::saver {

namespace {

QPointer<TestRunWindow> &current() {
    // QPointer turns null when the window is deleted, so a closed window leaves no dangling
    // pointer behind.
    static QPointer<TestRunWindow> w;
    return w;
}

SaverInput inputOf(const TestRunTrain &train) {
    GivenTrain given;
    given.Wagons = train.Wagons;
    given.OKVoor = train.OKVoor;
    given.OKMidden = train.OKMidden;
    given.OKAchter = train.OKAchter;
    given.ToLeft = train.ToLeft;
    given.ToRight = train.ToRight;
    given.Speed = train.Speed;
    return givenTrainInput(kivo(), given, RunSettings::from(train.Options));
}

QString captionOf(const TestRunTrain &train) {
    const KivoList &k = kivo();
    QByteArray caption = "Test run";
    try {
        caption = LanguagePass(k.LanguageFile(), k.settings.CurrentLanguage).text("FormTestRun.Caption", caption);
    } catch (const PlatformError &) {
        // The built-in text.
    }
    if (!train.Name.isEmpty())
        caption += " - " + train.Name;
    return fromAnsi(caption);
}

} // namespace

TestRunWindow::TestRunWindow(const TestRunTrain &train, QWidget *parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FormTestRun"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(captionOf(train));
    // The scene must exist before the resize at the end, because resizeEvent uses saver_ without
    // testing it for null.
    saver_ = new SaverWidget(inputOf(train), std::random_device{}(), this);
    saver_->setObjectName(QStringLiteral("TestRunScene"));
    // The scene is looked at, not ended, by the mouse and the keyboard.
    saver_->setEndOnInput(false);
    // With no focus on the scene, key presses reach this window, where Escape is handled.
    saver_->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    // A sixth of a 16:9 screen's area: the three tracks in their proportions.
    resize(640, 360);
}

void TestRunWindow::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TestRunWindow::resizeEvent(QResizeEvent *e) {
    saver_->setGeometry(rect());
    QWidget::resizeEvent(e);
}

void openTestRunWindow(QWidget *parent, const TestRunTrain &train) {
    // The old window deletes itself on closing, so it is not deleted here.
    if (TestRunWindow *old = current())
        old->close();
    auto *w = new TestRunWindow(train, parent);
    current() = w;
    w->show();
    w->raise();
    w->activateWindow();
}

TestRunWindow *testRunWindow() { return current(); }

} // namespace kivo::saver
