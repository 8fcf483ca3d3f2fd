#pragma once
// Checks over every control of a window that a user reads: texts cut off by
// their control's rectangle, and hot keys ("&") that clash. Both walk the
// window's child widgets by their kind, so a window added later is covered
// without a line here.
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace kivo::test {

// One line per control whose text does not fit: where it is drawn (the
// contents rectangle that the style gives the text), or which does not lie
// inside its window. Covers push buttons, check boxes, radio buttons, group
// box titles, labels (wrapped or not), every entry of a drop-down list and
// the rows of lists that cannot scroll sideways. Hidden controls are left out.
QStringList cutTexts(QWidget *window);

// One line per hot-key letter that two visible controls of the window share
// (enabled or not), or two items of one menu or menu bar. Two controls of one
// caption (one command that the program enables in one place at a time)
// clash only when both are enabled.
QStringList hotKeyClashes(QWidget *window);

// The windows that exist now (visible or not), in no particular order.
QList<QWidget *> allWindows();

} // namespace kivo::test
