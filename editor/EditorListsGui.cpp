/*
 * Reports row choices made by the user, limits how much a text change costs, and draws the rows.
 * The list widget lets the base class handle each press or key first and emits userSelected
 * afterwards, so a receiver already sees the new selection. The delegate measures and paints:
 * setWidestOf stores a width that sizeHint then uses as a floor, and paint decides from the list
 * it serves whether a row's name or the editor's mark makes it faulty.
 */
#include "editor/EditorListsGui.h"

#include "catalogue/Kivo_List.h"
#include "catalogue/PictureAreaWidget.h"
#include "editor/Kivo_Unit7.h"
#include "editor/TrainNames.h"
#include "platform/Ansi.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kivo {

void EditorListWidget::mousePressEvent(QMouseEvent *e) {
    // A right click opens the menu for the selected row; the selection stays.
    if (e->button() != Qt::LeftButton) {
        e->accept();
        return;
    }
    QListWidget::mousePressEvent(e);
    if (itemAt(e->position().toPoint()))
        emit userSelected();
}

void EditorListWidget::keyPressEvent(QKeyEvent *e) {
    const int before = currentRow();
    const bool selectedBefore = currentItem() && currentItem()->isSelected();
    QListWidget::keyPressEvent(e);
    // A key can also select the current row without moving, when that row was current but not
    // selected; comparing row numbers alone would miss this.
    if (currentRow() != before || (!selectedBefore && currentItem() && currentItem()->isSelected()))
        emit userSelected();
}

void EditorListWidget::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                   const QList<int> &roles) {
    const bool textOnly = !roles.isEmpty() && std::all_of(roles.begin(), roles.end(), [](int role) {
        return role == Qt::DisplayRole || role == Qt::EditRole;
    });
    // The direct call to QAbstractItemView skips the new layout that the list view would schedule.
    // With 10 rows, a change ending at row 8 takes this path and one that reaches row 9 does not.
    // An empty role list means anything may have changed, so it gets the full treatment.
    if (textOnly && uniformItemSizes() && viewMode() == ListMode && !isWrapping() && topLeft.isValid() &&
        bottomRight.isValid() && bottomRight.row() < count() - 1)
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    else
        QListWidget::dataChanged(topLeft, bottomRight, roles);
}

EditorListDelegate::EditorListDelegate(TForm7 *editor, QListWidget *list)
    : QStyledItemDelegate(list), editor_(editor), list_(list) {}

QSize EditorListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    return QSize(std::max(widest_, option.fontMetrics.horizontalAdvance(index.data().toString()) + 2), kRowHeight);
}

void EditorListDelegate::setWidestOf(const QStringList &names) {
    const QFontMetrics fm(list_->font());
    widest_ = 0;
    for (const QString &n : names)
        widest_ = std::max(widest_, fm.horizontalAdvance(n) + 2);
    list_->doItemsLayout();
}

void EditorListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const int row = index.row();
    bool faulty = false;
    // Only neighbours are compared, so of the rows A, A, B just the second is marked.
    if (list_ == editor_->ListBox1) {
        // A name equal to the one above it, or one that a train file cannot
        // hold.
        faulty = (row > 0 && list_->item(row)->text() == list_->item(row - 1)->text()) ||
                 !wagonNameFitsTrainFile(toAnsi(list_->item(row)->text()));
    } else {
        faulty = editor_->markOf(row) == "E";
    }
    const bool selected = option.state & QStyle::State_Selected;
    const auto &colours = kivo().settings.ErrorColors;
    const QPalette &pal = option.palette;
    const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    QColor text;
    if (faulty)
        text = PictureAreaWidget::toQColor(selected ? colours[1] : colours[0]);
    else
        text = pal.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    painter->save();
    painter->fillRect(option.rect, pal.brush(group, selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(text);
    painter->setFont(option.font);
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data().toString());
    painter->restore();
}

} // namespace kivo
