#pragma once
// Tab in reading order. The windows are laid out by hand, and Qt's Tab
// follows the order in which the controls were made; this puts it in the
// order in which one reads the window: its parts from top to bottom, the
// parts that stand side by side from left to right, and within each part
// (a panel, a group) the same way.
#include <QList>

class QWidget;

namespace kivo {

// The controls of window that take the focus by Tab, in reading order.
QList<QWidget *> readingOrder(QWidget *window);

// Sets window's Tab order to its reading order.
void setTabOrderByReading(QWidget *window);

// Sets the reading order of each of the program's windows at each of its
// showings (captions and the size may have moved its controls). Qt's own
// dialogs keep the order they come with.
void keepTabOrderByReading();

} // namespace kivo
