#include "editor/AnsiTextEditWidget.h"

#include "platform/Ansi.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace kivo {

void AnsiTextEdit::keyPressEvent(QKeyEvent *e) {
    if (!e->text().isEmpty() && !holdsInAnsi(e->text())) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void AnsiTextEdit::inputMethodEvent(QInputMethodEvent *e) {
    if (holdsInAnsi(e->commitString())) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    // The composition in progress goes on; only the refused text is left out.
    QInputMethodEvent kept(e->preeditString(), e->attributes());
    kept.setCommitString(QString(), e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&kept);
    e->accept();
}

bool AnsiTextEdit::canInsertFromMimeData(const QMimeData *source) const {
    return source->hasText() && holdsInAnsi(source->text()) && QPlainTextEdit::canInsertFromMimeData(source);
}

void AnsiTextEdit::insertFromMimeData(const QMimeData *source) {
    // A pasted or dropped text is taken whole or not at all.
    if (source->hasText() && !holdsInAnsi(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace kivo
