#include "catalogue/WagonListDelegateGui.h"

#include "catalogue/Kivo_List.h"
#include "catalogue/PictureAreaWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace kivo {

WagonListDelegate::WagonListDelegate(int rowHeight, QObject *parent, MarkRule marked)
    : QStyledItemDelegate(parent), rowHeight_(rowHeight), marked_(std::move(marked)) {}

bool WagonListDelegate::markDuplicateName(const QModelIndex &index) {
    if (index.row() <= 0)
        return false;
    const QModelIndex above = index.sibling(index.row() - 1, index.column());
    if (index.data(Qt::DisplayRole).toString() != above.data(Qt::DisplayRole).toString())
        return false;
    kivo().DuplicateNamesSeen = true;
    return true;
}

void WagonListDelegate::markRowsInView(QAbstractItemView *list) {
    auto *self = qobject_cast<WagonListDelegate *>(list->itemDelegate());
    if (!self || !self->marked_ || !list->model())
        return;
    QAbstractItemModel *model = list->model();
    const int rows = model->rowCount(list->rootIndex());
    if (rows == 0)
        return;
    // The rows in view lie between the one at the viewport's top and the one
    // at its bottom (asking for them lays out the list first when a layout
    // is pending), so a keystroke costs the same however long the list is.
    // Only when an end of the viewport shows no row is the rest of the list
    // looked at.
    const QRect view = list->viewport()->rect();
    const QModelIndex top = list->indexAt(view.topLeft());
    const QModelIndex bottom = list->indexAt(QPoint(view.left(), view.bottom()));
    const int first = top.isValid() ? top.row() : 0;
    const int last = bottom.isValid() ? bottom.row() : rows - 1;
    for (int row = first; row <= last && row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, list->rootIndex());
        if (list->visualRect(index).intersects(view))
            self->marked_(index);
    }
}

void WagonListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                               : QPalette::Inactive;
    const bool marked = marked_ && marked_(index);
    QColor text;
    if (marked)
        text = PictureAreaWidget::toQColor(kivo().settings.ErrorColors[selected ? 1 : 0]);
    else
        text = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);

    painter->save();
    painter->fillRect(option.rect, option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base));
    painter->setFont(option.font);
    painter->setPen(text);
    const QRect textRect = option.rect.adjusted(2, 0, 0, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Active)) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, w);
    }
    painter->restore();
}

QSize WagonListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    // As wide as the text, so that a list with a horizontal scroll bar can
    // show a name longer than the list is wide. Each name is measured once
    // for the list's font: laying out a long catalogue asks for every row.
    if (!(option.fontMetrics == measuredWith_)) {
        measuredWith_ = option.fontMetrics;
        widths_.clear();
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    auto it = widths_.constFind(text);
    if (it == widths_.constEnd())
        it = widths_.insert(text, option.fontMetrics.horizontalAdvance(text) + 4);
    return {*it, rowHeight_};
}

} // namespace kivo
