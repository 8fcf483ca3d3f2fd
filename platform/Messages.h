#pragma once
// The message seam: every message box of the program goes through here, so a
// test can record the boxes and answer them. The default implementation
// (MessagesGui.cpp) shows real message boxes.
#include <QString>

namespace kivo {

class MessageSeam {
  public:
    virtual ~MessageSeam() = default;
    // An information box with one OK button.
    virtual void information(const QString &text) = 0;
    // A confirmation with Yes and No; true for Yes.
    virtual bool confirm(const QString &text) = 0;
    // The application's general error report.
    virtual void errorReport(const QString &text) = 0;
};

// The seam in force. Never null once the program or a test has set one.
MessageSeam &messages();
// Installs a seam (not owned) and returns the previous one.
MessageSeam *setMessages(MessageSeam *seam);

} // namespace kivo
