// The train's properties: the directory boxes that exclude each other's
// editable column, the movement boxes, the speed fields with their check and
// caret rule, and the comment's lines as the train file holds them.
#include "editor/Kivo_Unit7.h"

#include "editor/TrainFile.h"
#include "platform/Ansi.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

namespace kivo {

void TForm7::ToRightChkBxClick() { MarkPropertiesChanged(); }

void TForm7::setSpeedFieldEnabled(QLineEdit *field, bool enabled) {
    field->setEnabled(enabled);
    // clWindow when it can be edited, clBtnFace when not.
    QPalette p = field->palette();
    // The colour is read from the form's palette, because the field's own Base colour has been
    // overwritten by earlier calls.
    const QColor background = palette().color(enabled ? QPalette::Base : QPalette::Button);
    p.setColor(QPalette::Disabled, QPalette::Base, background);
    p.setColor(QPalette::Active, QPalette::Base, background);
    p.setColor(QPalette::Inactive, QPalette::Base, background);
    field->setPalette(p);
}

void TForm7::TrainsChkBxClick() {
    MarkPropertiesChanged();
    const bool on = TrainsChkBx->isChecked();
    for (QCheckBox *b : {AtRearChkBx, ToLeftChkBx, ToRightChkBx})
        b->setEnabled(on);
    setSpeedFieldEnabled(SpeedEdit, on);
    // Checking one box clears the other, but clearing one never checks the other, so both may be
    // off. The test of "on" also stops a loop: a handler that runs for the box cleared here finds
    // it unchecked and leaves this one alone.
    if (SpecialChkBx->isChecked() && on)
        SpecialChkBx->setChecked(false);
}

void TForm7::SpecialChkBxClick() {
    MarkPropertiesChanged();
    const bool on = SpecialChkBx->isChecked();
    for (QCheckBox *b : {AtRearChkBxSpecial, InFrontChkBxSpecial, ToLeftChkBxSpecial, ToRightChkBxSpecial})
        b->setEnabled(on);
    setSpeedFieldEnabled(SpeedEditSpecial, on);
    if (TrainsChkBx->isChecked() && on)
        TrainsChkBx->setChecked(false);
}

// Each field has its own last valid text, while the saved caret, the saved selection and Rejected
// are shared by both.
void TForm7::SpeedEditChange() { speedChange(SpeedEdit, LastValidSpeed); }
void TForm7::SpeedEditSpecialChange() { speedChange(SpeedEditSpecial, LastValidSpeedSpecial); }

void TForm7::saveSpeedCaret(QLineEdit *field) {
    // While speedChange runs, the caret moves because the text is being set, not because of the
    // user; saving it then would lose the position that has to be restored.
    if (inSpeedChange_ || Rejected || !field->hasFocus())
        return;
    if (field->hasSelectedText()) {
        SavedCaret = field->selectionStart();
        SavedSelLength = int(field->selectedText().size());
    } else {
        SavedCaret = field->cursorPosition();
        SavedSelLength = 0;
    }
}

void TForm7::speedChange(QLineEdit *field, QByteArray &lastValid) {
    // Restores the earlier value instead of plain false, so that the nested call made by setText
    // does not clear the flag while the outer call is still running.
    struct Nest {
        bool &flag, was;
        explicit Nest(bool &f) : flag(f), was(f) { flag = true; }
        ~Nest() { flag = was; }
    } nest(inSpeedChange_);
    MarkPropertiesChanged();
    const QByteArray text = toAnsi(field->text());
    // The second test refuses characters that the ANSI conversion cannot carry, which would
    // otherwise be changed without notice.
    if (!IsValidSpeed(text) || fromAnsi(text) != field->text()) {
        // Setting the text back runs this handler again, which finds it valid
        // and puts the caret where it was.
        Rejected = true;
        // If "80x" is refused after "80" with the caret at 2, the nested call accepts "80", moves
        // the caret back to 2 and clears Rejected. The last valid text must therefore pass the
        // check itself.
        field->setText(fromAnsi(lastValid));
        return;
    }
    lastValid = text;
    if (Rejected) {
        if (SavedSelLength > 0)
            field->setSelection(SavedCaret, SavedSelLength);
        else
            field->setCursorPosition(SavedCaret);
    } else if (field->hasSelectedText()) {
        SavedCaret = field->selectionStart();
        SavedSelLength = int(field->selectedText().size());
    } else {
        SavedCaret = field->cursorPosition();
        SavedSelLength = 0;
    }
    Rejected = false;
}

void TForm7::SpeedLClick() {
    // The first field that is enabled gets the focus; with both disabled nothing happens.
    if (SpeedEdit->isEnabled())
        SpeedEdit->setFocus();
    else if (SpeedEditSpecial->isEnabled())
        SpeedEditSpecial->setFocus();
}

QList<QByteArray> TForm7::commentLines() const {
    // The field's visual lines: each paragraph as the field wraps it at its
    // width.
    QList<QByteArray> lines;
    QTextDocument *doc = CommentMemo->document();
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(doc->documentLayout());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // The layout of a paragraph may not have been made yet, and without it the paragraph would
        // have no lines to count.
        if (layout)
            layout->ensureBlockLayout(block);
        const QTextLayout *tl = block.layout();
        // An empty paragraph still adds one empty line, so blank lines in the comment are kept; a
        // paragraph without a layout is added whole.
        if (!tl || tl->lineCount() == 0 || text.isEmpty()) {
            lines.append(toAnsi(text));
            continue;
        }
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            // A paragraph of 30 characters that wraps after 18 gives two entries, characters 0 to
            // 17 and 18 to 29.
            lines.append(toAnsi(text.mid(line.textStart(), line.textLength())));
        }
    }
    return lines;
}

} // namespace kivo
