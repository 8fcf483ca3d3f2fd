/*
 * Keeps one opener function for the whole process; until one is registered, opening a test run
 * does nothing.
 */
#include "preview/TestRunGui.h"

namespace kivo {
namespace {
TestRunOpener &opener() {
    static TestRunOpener o;
    return o;
}
} // namespace

void setTestRunOpener(TestRunOpener o) { opener() = std::move(o); }

bool testRunAvailable() { return bool(opener()); }

void openTestRun(QWidget *parent, const TestRunTrain &train) {
    if (opener())
        opener()(parent, train);
}

} // namespace kivo
