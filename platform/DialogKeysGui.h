#pragma once
// The keys of a Windows dialog for a window that is a plain QWidget (Qt gives
// them only to a QDialog): Enter and keypad Enter press the window's default
// button whatever control has the focus, unless that control uses Enter
// itself (a multi-line memo, a push button that presses itself); Escape, when
// asked for, closes the window as its close box does.
//
//   installDialogKeys(this, OKBtn, EscapeCloses::Yes);
//
// The default button must belong to the window. A disabled or hidden
// default button is not pressed.
class QPushButton;
class QWidget;

namespace kivo {

enum class EscapeCloses { No, Yes };

void installDialogKeys(QWidget *window, QPushButton *defaultButton, EscapeCloses escape);

} // namespace kivo
