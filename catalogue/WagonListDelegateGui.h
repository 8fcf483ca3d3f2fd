#pragma once
// The drawing of the owner-drawn vehicle lists (the information window's list
// and the train editor's lists). Each row is filled with the background the
// list chose for it (the window colour, or the highlight colour when it is
// selected) and its text is written at the row's top left corner: in the
// list's text colour (highlighted-text colour when selected), or, when the
// row is marked, in kivo().settings.ErrorColors[0] (not selected) or
// ErrorColors[1] (selected).
//
// Which rows are marked is the list's rule: by default a name equal to the
// name of the row above it (case counted), which also sets
// kivo().DuplicateNamesSeen. Only rows that are drawn are looked at, so a
// pair of equal names outside the visible part is found when it comes into
// view.
#include <QFontMetrics>
#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;

namespace kivo {

class WagonListDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using MarkRule = std::function<bool(const QModelIndex &index)>;

    // rowHeight: the fixed height of every row.
    explicit WagonListDelegate(int rowHeight, QObject *parent = nullptr, MarkRule marked = markDuplicateName);

    // The default rule: row i > 0 whose text equals the text of row i - 1
    // exactly. Sets kivo().DuplicateNamesSeen when it marks a row.
    static bool markDuplicateName(const QModelIndex &index);

    // What drawing the rows in view of list does to the marking state: runs
    // the rule of its delegate on each of them, as painting would, without
    // waiting for the platform to paint.
    static void markRowsInView(QAbstractItemView *list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

  private:
    int rowHeight_;
    MarkRule marked_;
    // The width of each name measured so far, for the font metrics below.
    mutable QHash<QString, int> widths_;
    mutable QFontMetrics measuredWith_{QFont()};
};

} // namespace kivo
