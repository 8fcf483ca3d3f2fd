#include "platform/HandlerGui.h"
#include "platform/PlatformError.h"
#include "tests/support/MessageRecorder.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

struct Receiver : QObject {
    QStringList calls;
    void FailingClick() {
        calls << "failing";
        throw PlatformError("Unable to write to /nowhere/Control.ini");
    }
    void OtherClick() { calls << "other"; }
};

} // namespace

// A platform failure in a handler is reported at the handler's boundary and
// ends only that handler: the click returns normally through Qt's event
// delivery, and the next handler of the same signal still runs.
TEST(HandlerBoundary, AFailureIsReportedAndGoesNoFurther) {
    test::MessageRecorder boxes;
    QPushButton button(QStringLiteral("&OK"));
    Receiver r;
    connectHandler(&button, &QPushButton::clicked, &r, &Receiver::FailingClick);
    connectHandler(&button, &QPushButton::clicked, &r, &Receiver::OtherClick);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    EXPECT_NO_THROW(QTest::mouseClick(&button, Qt::LeftButton));
    EXPECT_EQ(r.calls, (QStringList{"failing", "other"}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, test::RecordedMessage::Error);
    EXPECT_EQ(boxes.boxes[0].text, "Unable to write to /nowhere/Control.ini");
}

// The same for a handler that a timer runs from the event loop, and for an
// event override's body in guarded().
TEST(HandlerBoundary, TimersAndEventBodies) {
    test::MessageRecorder boxes;
    QTimer timer;
    timer.setSingleShot(true);
    Receiver r;
    connectHandler(&timer, &QTimer::timeout, &r, &Receiver::FailingClick);
    timer.start(0);
    EXPECT_NO_THROW(EXPECT_TRUE(QTest::qWaitFor([&] { return !r.calls.isEmpty(); })));
    EXPECT_FALSE(guarded([&] { r.FailingClick(); }));
    EXPECT_TRUE(guarded([&] { r.OtherClick(); }));
    EXPECT_EQ(boxes.texts(),
              (QStringList{"Unable to write to /nowhere/Control.ini", "Unable to write to /nowhere/Control.ini"}));
}
