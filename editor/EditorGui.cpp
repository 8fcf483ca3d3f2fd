/*
 * Reads and sets the single selection of a list, and keeps a menu item's name as raw bytes in its
 * data beside the caption made from it.
 */
#include "editor/EditorGui.h"

#include "platform/Ansi.h"

#include <QAction>
#include <QListWidget>
#include <QSignalBlocker>

namespace kivo {

int selectedRow(const QListWidget *list) {
    const QListWidgetItem *item = list->currentItem();
    // A row can stay current after its selection is cleared, so being current is not enough.
    return item && item->isSelected() ? list->currentRow() : -1;
}

void selectRow(QListWidget *list, int row) {
    if (row < 0 || row >= list->count()) {
        list->clearSelection();
        list->setCurrentRow(-1);
        return;
    }
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void setMenuName(QAction *item, const QByteArray &name) {
    item->setData(name);
    item->setText(fromAnsi(name).replace(QLatin1Char('&'), QLatin1String("&&")));
}

QByteArray menuName(const QAction *item) { return item->text().isEmpty() ? QByteArray() : item->data().toByteArray(); }

} // namespace kivo
