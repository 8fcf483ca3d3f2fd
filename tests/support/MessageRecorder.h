#pragma once
// Records every message box and answers confirmations from a script, so a
// test sees exactly what a user would have seen.
#include "platform/Messages.h"

#include <QStringList>
#include <deque>
#include <functional>

namespace kivo::test {

struct RecordedMessage {
    enum Kind { Information, Confirmation, Error } kind;
    QString text;
};

class MessageRecorder final : public MessageSeam {
  public:
    MessageRecorder() { previous_ = setMessages(this); }
    ~MessageRecorder() override { setMessages(previous_); }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    void information(const QString &text) override {
        if (onBox)
            onBox();
        boxes.push_back({RecordedMessage::Information, text});
    }
    bool confirm(const QString &text) override {
        boxes.push_back({RecordedMessage::Confirmation, text});
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void errorReport(const QString &text) override { boxes.push_back({RecordedMessage::Error, text}); }

    QStringList texts() const {
        QStringList out;
        for (const auto &b : boxes)
            out << b.text;
        return out;
    }

    std::vector<RecordedMessage> boxes;
    std::deque<bool> answers;    // answers to confirmations, No when empty
    std::function<void()> onBox; // runs as an information box opens

  private:
    MessageSeam *previous_ = nullptr;
};

// Makes a fresh program-wide KivoList for the lifetime of a test.
} // namespace kivo::test
