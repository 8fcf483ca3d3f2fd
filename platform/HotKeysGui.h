#pragma once
// Hot keys of a window whose texts come from elsewhere (Qt's own dialogs,
// whose translations may give two controls one letter): every command keeps a
// letter of its own.
#include <QString>

class QWidget;

namespace kivo {

// The position of the hot-key letter in a caption (the character after the
// first "&" that is not part of "&&", a plain "&"), or -1 when it has none.
qsizetype hotKeyPosition(const QString &caption);

// Moves the "&" of each control (button, group box, label with a buddy) whose
// hot key an earlier control of the window already has to the first letter or
// digit of its text that no control uses. A control whose text has no free
// letter keeps its key.
void separateHotKeys(QWidget *window);

// Does the same each time the window is shown, after any change of language
// has given it new texts.
void separateHotKeysWhenShown(QWidget *window);

} // namespace kivo
