#pragma once
// The editor's two owner-drawn lists: rows 13 pixels high, text at the row's
// left top corner without a margin, faulty rows in the colours of the colour
// settings; and a list that tells when the user (mouse or keyboard) chose a
// row, which a selection made by the program does not.
#include <QListWidget>
#include <QStyledItemDelegate>

namespace kivo {

class TForm7;

class EditorListWidget : public QListWidget {
    Q_OBJECT
  public:
    using QListWidget::QListWidget;

  signals:
    // A left click on a row, or a key that moved the selection.
    void userSelected();

  protected:
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    // A changed text of rows of one size moves no row: the rows are drawn
    // again, and the list is laid out again only when the row that gives
    // the rows their size (the last one) may have changed.
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
};

class EditorListDelegate : public QStyledItemDelegate {
  public:
    static constexpr int kRowHeight = 13;
    EditorListDelegate(TForm7 *editor, QListWidget *list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The rows are as wide as the widest of these names (the list uses one
    // row size for all rows), so that the list scrolls to show every name.
    void setWidestOf(const QStringList &names);

  private:
    TForm7 *editor_;
    QListWidget *list_;
    int widest_ = 0;
};

} // namespace kivo
