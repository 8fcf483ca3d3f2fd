#pragma once
// Walks Tab through a shown, active window as a user does, and checks the
// order against the controls' places: no step may go back up within a
// column or back left within a row of the part of the window that the two
// controls share, and every visible, enabled control that takes Tab is
// reached.
#include <QList>
#include <QStringList>

class QWidget;

namespace kivo::test {

// The controls that have the focus one after the other, from the focus at
// the start until Tab comes back to it (at most 200 presses).
QList<QWidget *> tabCycle(QWidget *window);

// One line for each fault of the window's Tab order.
QStringList tabOrderFaults(QWidget *window);

} // namespace kivo::test
