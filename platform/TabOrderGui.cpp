#include "platform/TabOrderGui.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace kivo {
namespace {

bool takesTab(const QWidget *w) { return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy(); }

// Whether w takes Tab or holds a control that does.
bool holdsTabStop(const QWidget *w) {
    if (takesTab(w))
        return true;
    for (const QObject *o : w->children())
        if (o->isWidgetType() && !static_cast<const QWidget *>(o)->isWindow() &&
            holdsTabStop(static_cast<const QWidget *>(o)))
            return true;
    return false;
}

void collect(QWidget *container, QList<QWidget *> &out);

// Splits the items at the gaps that run across all of them, from top to
// bottom (rows) or, where no row gap exists, from left to right (columns),
// and reads each part the same way; items that overlap so that neither cut
// exists read by their top, then their left edge.
void readParts(std::vector<QWidget *> items, QList<QWidget *> &out) {
    if (items.size() <= 1) {
        for (QWidget *w : items) {
            if (takesTab(w))
                out << w;
            // The inside of a scroll area or an edit field that takes the
            // focus itself is its own business.
            if (!qobject_cast<QAbstractScrollArea *>(w) || !takesTab(w))
                collect(w, out);
        }
        return;
    }
    for (const bool rows : {true, false}) {
        const auto start = [rows](const QWidget *w) { return rows ? w->geometry().top() : w->geometry().left(); };
        const auto end = [rows](const QWidget *w) { return rows ? w->geometry().bottom() : w->geometry().right(); };
        std::stable_sort(items.begin(), items.end(),
                         [&](const QWidget *a, const QWidget *b) { return start(a) < start(b); });
        std::vector<std::vector<QWidget *>> parts;
        int reach = 0;
        for (QWidget *w : items) {
            if (parts.empty() || start(w) > reach) {
                parts.push_back({});
                reach = end(w);
            } else {
                reach = std::max(reach, end(w));
            }
            parts.back().push_back(w);
        }
        if (parts.size() > 1) {
            for (std::vector<QWidget *> &part : parts)
                readParts(std::move(part), out);
            return;
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const QWidget *a, const QWidget *b) {
        const QRect ga = a->geometry(), gb = b->geometry();
        return ga.top() != gb.top() ? ga.top() < gb.top() : ga.left() < gb.left();
    });
    for (QWidget *w : items)
        readParts({w}, out);
}

void collect(QWidget *container, QList<QWidget *> &out) {
    std::vector<QWidget *> items;
    for (QObject *o : container->children())
        if (o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (!w->isWindow() && !w->isHidden() && holdsTabStop(w))
                items.push_back(w);
        }
    readParts(std::move(items), out);
}

bool isQtsOwnDialog(const QWidget *w) {
    return qobject_cast<const QMessageBox *>(w) || qobject_cast<const QColorDialog *>(w) ||
           qobject_cast<const QFileDialog *>(w) || qobject_cast<const QInputDialog *>(w) ||
           qobject_cast<const QMenu *>(w);
}

class TabOrderKeeper final : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override {
        if ((e->type() == QEvent::Show || e->type() == QEvent::WindowActivate) && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (!w->isWindow() || isQtsOwnDialog(w) || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
                return false;
            if (e->type() == QEvent::Show) {
                setTabOrderByReading(w);
            } else if (!w->focusWidget()) {
                // A window opens with the focus on its first control that
                // can act, as a dialog does.
                for (QWidget *c : readingOrder(w))
                    if (c->isVisible() && c->isEnabled()) {
                        c->setFocus(Qt::TabFocusReason);
                        break;
                    }
            }
        }
        return false;
    }
};

} // namespace

QList<QWidget *> readingOrder(QWidget *window) {
    QList<QWidget *> out;
    collect(window, out);
    return out;
}

void setTabOrderByReading(QWidget *window) {
    const QList<QWidget *> order = readingOrder(window);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void keepTabOrderByReading() {
    if (qApp)
        qApp->installEventFilter(new TabOrderKeeper(qApp));
}

} // namespace kivo
