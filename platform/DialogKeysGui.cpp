#include "platform/DialogKeysGui.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace kivo {
namespace {

// Sees the key presses that the focused control left unhandled: Qt hands an
// ignored key event on to the parent, up to the window, whose filters run.
class DialogKeys final : public QObject {
  public:
    DialogKeys(QWidget *window, QPushButton *button, EscapeCloses escape)
        : QObject(window), window_(window), button_(button), escape_(escape) {}

    bool eventFilter(QObject *watched, QEvent *e) override {
        if (watched != window_ || e->type() != QEvent::KeyPress)
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
            if (button_ && button_->isVisible() && button_->isEnabled())
                button_->click();
            return true;
        }
        if (k->key() == Qt::Key_Escape && mods == Qt::NoModifier && escape_ == EscapeCloses::Yes) {
            window_->close();
            return true;
        }
        return false;
    }

  private:
    QWidget *window_;
    QPointer<QPushButton> button_;
    EscapeCloses escape_;
};

} // namespace

void installDialogKeys(QWidget *window, QPushButton *defaultButton, EscapeCloses escape) {
    if (defaultButton) {
        defaultButton->setDefault(true);
        defaultButton->setAutoDefault(false);
    }
    window->installEventFilter(new DialogKeys(window, defaultButton, escape));
}

} // namespace kivo
