// Configuration mode creates the main window alone and the other windows in
// their fixed order once the main window's first frame has been painted, or
// at once when something the user does reaches a window before then; an
// activation of the main window that came first is handled again once they
// exist.
#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "dialogs/Kivo_Unit11.h"
#include "dialogs/Kivo_Unit13.h"
#include "dialogs/Kivo_Unit5.h"
#include "editor/Kivo_Unit7.h"
#include "editor/Kivo_Unit8.h"
#include "preview/Kivo_Unit10.h"
#include "preview/Kivo_Unit12.h"
#include "program/ModesGui.h"
#include "program/Startup.h"
#include "settings/Kivo_Unit2.h"
#include "settings/Kivo_Unit3.h"
#include "settings/Kivo_Unit4.h"
#include "settings/Kivo_Unit6.h"
#include "tests/support/FreshKivo.h"
#include "tests/support/MessageRecorder.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

// Checks when the other configuration windows come into being. SetUp() writes a demo installation,
// points the start-up state at it and creates the main window alone; a test then calls
// createOtherWindowsAfterFirstFrame() and finds none of the others until a frame is painted or
// input arrives. The windows are reached through the global forms() table, which created() and
// expectAllCreated() read and which TearDown() empties after deleting them.
class WindowCreation : public ::testing::Test {
  protected:
    void SetUp() override {
        builder = std::make_unique<fixtures::InstallationBuilder>(dir.path() + QStringLiteral("/windows"));
        builder->writeDemo();
        fresh.list.start = discoverStartup({"/c"}, builder->systemRoot());
        forms() = Forms{};
        main = createMainWindow();
    }
    void TearDown() override {
        // The editor owns the name dialog and the preview window.
        for (QWidget *w :
             std::initializer_list<QWidget *>{forms().Form3, forms().Form4, forms().Form5, forms().Form6, forms().Form7,
                                              forms().Form12, forms().Form11, forms().Form13, main})
            delete w;
        forms() = Forms{};
    }

    // Counts the non-null entries among the ten windows besides Form2, so 0 means that the main
    // window stands alone.
    static int created() {
        const Forms &f = forms();
        const void *others[] = {f.Form3, f.Form4,  f.Form5,  f.Form6,  f.Form7,
                                f.Form8, f.Form10, f.Form11, f.Form12, f.Form13};
        int n = 0;
        for (const void *w : others)
            n += w != nullptr;
        return n;
    }
    static void expectAllCreated() {
        EXPECT_EQ(created(), 10);
        EXPECT_TRUE(kivo::kivo().start.AllWindowsCreated);
        ASSERT_TRUE(forms().Form7);
        // TearDown() does not delete Form8 and Form10 itself; it relies on this parentage to have
        // them go with Form7.
        EXPECT_EQ(static_cast<QWidget *>(forms().Form10)->parentWidget(), static_cast<QWidget *>(forms().Form7));
        EXPECT_EQ(static_cast<QWidget *>(forms().Form8)->parentWidget(), static_cast<QWidget *>(forms().Form7));
    }

    QTemporaryDir dir;
    std::unique_ptr<fixtures::InstallationBuilder> builder;
    test::FreshKivo fresh;
    test::MessageRecorder boxes;
    TForm2 *main = nullptr;
};

} // namespace

TEST_F(WindowCreation, TheOtherWindowsComeAfterTheMainWindowsFirstFrame) {
    createOtherWindowsAfterFirstFrame(main);
    EXPECT_EQ(forms().Form2, main);
    EXPECT_EQ(created(), 0);
    EXPECT_FALSE(kivo::kivo().start.AllWindowsCreated);
    main->show();
    // The wait runs the event loop, which painting needs. It ends at the first window seen and the
    // full count follows at once, so the windows must appear together.
    ASSERT_TRUE(QTest::qWaitFor([] { return created() > 0; }));
    expectAllCreated();
}

// The main window is never shown here, so no frame can trigger the creation. The input has to do
// it before send() returns, since the count follows without a wait.
TEST_F(WindowCreation, WhatTheUserDoesFirstFindsEveryWindow) {
    struct Input {
        const char *what;
        std::function<void()> send;
    };
    const Input inputs[] = {
        {"key", [this] { QTest::keyPress(main, Qt::Key_Tab); }},
        {"click", [this] { QTest::mousePress(main, Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"wheel",
         [this] {
             QWheelEvent wheel(QPointF(5, 5), QPointF(main->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, 120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(main, &wheel);
         }},
    };
    for (const Input &in : inputs) {
        SCOPED_TRACE(in.what);
        // Each input needs a main window that has had none before, so the fixture is rebuilt by
        // hand; the framework's own TearDown() clears up the last round.
        TearDown();
        SetUp();
        createOtherWindowsAfterFirstFrame(main);
        EXPECT_EQ(created(), 0);
        in.send();
        expectAllCreated();
    }
}

TEST_F(WindowCreation, AnEarlierActivationPlacesThePreviewWindowOnceItExists) {
    createOtherWindowsAfterFirstFrame(main);
    // Activation alone must not create the windows: the count is still 0 after it, and their
    // places are checked once the first frame has brought them.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(main, &activate);
    EXPECT_EQ(created(), 0);
    main->show();
    ASSERT_TRUE(QTest::qWaitFor([] { return created() > 0; }));
    expectAllCreated();
    auto *preview = static_cast<QWidget *>(forms().Form10);
    // With a work area 600 high and a preview frame 100 high this gives 500; an editor frame 300
    // high then belongs at 500 - 300 = 200.
    const int bottomY =
        QGuiApplication::primaryScreen()->availableGeometry().height() - preview->frameGeometry().height();
    EXPECT_EQ(preview->pos(), QPoint(0, bottomY)) << "placed at the bottom of the work area";
    auto *editor = static_cast<QWidget *>(forms().Form7);
    EXPECT_EQ(editor->pos(), QPoint(0, preview->frameGeometry().y() - editor->frameGeometry().height()))
        << "the editor stands right above it";
}
