#pragma once
// A plain text field whose text a train file can hold: a character that
// Windows-1252 lacks is refused where it is typed, pasted, dropped or
// composed, and the text stays as it was, as the speed fields refuse a
// letter. Without this such a character would be stored as "?".
#include <QPlainTextEdit>

namespace kivo {

class AnsiTextEdit : public QPlainTextEdit {
  public:
    explicit AnsiTextEdit(QWidget *parent = nullptr) : QPlainTextEdit(parent) {}

  protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};

} // namespace kivo
