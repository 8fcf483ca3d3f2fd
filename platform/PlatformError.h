#pragma once
// The one error type of the platform layer. A platform service that fails
// throws it with the system's message; the boundary of the handler that
// started the operation (platform/HandlerGui.h) catches it, shows the message
// in the general error report and so ends the operation under way, never the
// program.
#include <QString>
#include <stdexcept>

namespace kivo {

class PlatformError : public std::runtime_error {
  public:
    explicit PlatformError(const QString &message, const QString &reason = QString())
        : std::runtime_error(message.toStdString()), message_(message), reason_(reason) {}
    const QString &message() const { return message_; }
    // The system's reason alone ("Permission denied"); empty when the
    // message has none of its own.
    const QString &reason() const { return reason_; }

  private:
    QString message_;
    QString reason_;
};

// A stream that ends before the data it announced (a truncated picture).
// Callers that handle this case catch it; everything else is a PlatformError.
class StreamReadError : public PlatformError {
  public:
    using PlatformError::PlatformError;
};

} // namespace kivo
