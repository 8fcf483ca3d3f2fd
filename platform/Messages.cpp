/*
 * Keeps one unowned pointer to the message handler in force. It starts at a console fallback, so
 * messages work before any handler is installed.
 */
#include "platform/Messages.h"

#include <cstdio>

namespace kivo {
namespace {

// Used until a window system exists: writes to stderr, answers No.
class ConsoleMessages final : public MessageSeam {
  public:
    void information(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool confirm(const QString &text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return false;
    }
    void errorReport(const QString &text) override { std::fprintf(stderr, "Error: %s\n", qPrintable(text)); }
};

ConsoleMessages gConsole;
MessageSeam *gSeam = &gConsole;

} // namespace

MessageSeam &messages() { return *gSeam; }

MessageSeam *setMessages(MessageSeam *seam) {
    MessageSeam *old = gSeam;
    // Null restores the console, so messages() can dereference gSeam without a check.
    gSeam = seam ? seam : &gConsole;
    return old;
}

} // namespace kivo
