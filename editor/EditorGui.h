#pragma once
// Small list and menu operations of the editor's windows.
#include <QByteArray>

class QAction;
class QListWidget;

namespace kivo {

// The selected row of a single-selection list; -1 when none is selected.
int selectedRow(const QListWidget *list);
// Selects row (-1: none) without running any handler of the list.
void selectRow(QListWidget *list, int row);
// A wagon name as a menu caption: "&" doubled, so it shows as it is.
void setMenuName(QAction *item, const QByteArray &name);
// The wagon name a menu item was given by setMenuName.
QByteArray menuName(const QAction *item);

} // namespace kivo
