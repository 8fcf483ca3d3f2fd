// Test entry point: a QApplication for the whole run (windows are tested for
// real on the offscreen platform), then GoogleTest.
#include "platform/KivoApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    kivo::KivoApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
