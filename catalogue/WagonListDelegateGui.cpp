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
    list->doItemsLayout();
    const QRect view = list->viewport()->rect();
    QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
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
    // show a name longer than the list is wide.
    const int width = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4;
    return {width, rowHeight_};
}

} // namespace kivo
