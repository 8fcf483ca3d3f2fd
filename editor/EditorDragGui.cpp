#include "editor/EditorDragGui.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/ScrollBoxWidget.h"
#include "editor/EditorGui.h"
#include "editor/Kivo_Unit7.h"
#include "platform/HandlerGui.h"
#include "preview/Kivo_Unit10.h"
#include "preview/PreviewStripGui.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

namespace kivo {

// ------------------------------------------------------------ the edits

void TForm7::DropAvailableItem(int availableRow, int at) {
    if (availableRow < 0 || availableRow >= ListBox1->count() || !ListBox1->isEnabled())
        return;
    if (selectedRow(ListBox1) != availableRow) {
        selectRow(ListBox1, availableRow);
        ListBox1Click();
    }
    // The button's own add, put where the wagon was dropped: the refusal of
    // a name that a train file cannot hold, the marks, the strip and the
    // controls as for a click on it.
    addSelectedWagon(at);
}

void TForm7::DropCompositionItem(int from, int at) {
    const int n = ListBox2->count();
    if (from < 0 || from >= n || at < 0 || at > n)
        return;
    // A drop in the gap before or after the item itself leaves it there.
    const int to = at > from ? at - 1 : at;
    if (to == from)
        return;
    if (selectedRow(ListBox2) != from) {
        selectRow(ListBox2, from);
        ListBox2Click();
    }
    // As the move buttons do, only further than one place.
    MarkCompositionChanged();
    if (PreviewChkBx->isChecked())
        MovePreviewPicture(std::uint16_t(from), std::uint16_t(to));
    else
        kivo().PreviewBuilt = false;
    moveItem(from, to);
    UpdateEditControls();
}

void TForm7::DropOutCompositionItem(int from) {
    if (from < 0 || from >= ListBox2->count())
        return;
    if (selectedRow(ListBox2) != from) {
        selectRow(ListBox2, from);
        ListBox2Click();
    }
    RemSpdBtnClick();
}

// ------------------------------------------------------------ the drag

EditorDrag::EditorDrag(TForm7 *editor) : QObject(editor), editor_(editor) { qApp->installEventFilter(this); }

EditorDrag::~EditorDrag() {
    if (qApp)
        qApp->removeEventFilter(this);
    if (active_)
        QApplication::restoreOverrideCursor();
}

namespace {

// The insertion mark: a black bar that the mouse passes through. It paints
// every pixel of its own, so the rows or pictures beneath it are not painted
// again when it appears; only the place it leaves is.
class DropMark : public QWidget {
  public:
    explicit DropMark(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("DropMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::black); }
};

bool contains(const QWidget *w, QPoint globalPos) {
    return w && w->isVisible() && w->rect().contains(w->mapFromGlobal(globalPos));
}

// The gap of a list nearest to the mouse: before the row under it when the
// mouse is in the row's upper half, else after it; after the last row below
// the rows.
int listGap(const QListWidget *list, QPoint globalPos) {
    const QPoint p = list->viewport()->mapFromGlobal(globalPos);
    const QModelIndex index = list->indexAt(p);
    if (!index.isValid())
        return p.y() < 0 ? 0 : list->count();
    const QRect r = list->visualRect(index);
    return index.row() + (p.y() >= r.center().y() ? 1 : 0);
}

} // namespace

EditorDrag::Target EditorDrag::targetAt(QPoint globalPos) const {
    TForm10 *preview = forms().Form10;
    const QWidget *top = QApplication::topLevelAt(globalPos);
    const bool previewFirst = preview && top == preview;
    auto strip = [&]() -> Target {
        const int at = previewInsertionIndex(globalPos, nullptr);
        return at >= 0 ? Target{Place::Strip, at} : Target{};
    };
    if (previewFirst)
        if (const Target t = strip(); t.place != Place::None)
            return t;
    if (top != editor_ || !previewFirst) {
        if (contains(editor_->ListBox2->viewport(), globalPos))
            return {Place::Composition, listGap(editor_->ListBox2, globalPos)};
        if (contains(editor_->ListBox1->viewport(), globalPos))
            return {Place::Available, -1};
    }
    return previewFirst ? Target{} : strip();
}

EditorDrag::Source EditorDrag::sourceAt(QObject *watched, QPoint globalPos) const {
    if (!watched->isWidgetType())
        return {};
    auto *w = static_cast<QWidget *>(watched);
    for (QListWidget *list : {editor_->ListBox1, editor_->ListBox2}) {
        if (w != list->viewport() || !list->isEnabled())
            continue;
        const QModelIndex index = list->indexAt(list->viewport()->mapFromGlobal(globalPos));
        if (!index.isValid())
            return {};
        return {list == editor_->ListBox1 ? Place::Available : Place::Composition, index.row()};
    }
    const int picture = previewPictureIndex(w);
    if (picture >= 0 && picture < editor_->ListBox2->count())
        return {Place::Strip, picture};
    return {};
}

void EditorDrag::showMark(const Target &t) {
    QWidget *host = nullptr;
    QRect line;
    if (t.place == Place::Composition) {
        QListWidget *list = editor_->ListBox2;
        host = list->viewport();
        int y = 0;
        if (t.at < list->count())
            y = list->visualRect(list->model()->index(t.at, 0)).top();
        else if (list->count() > 0)
            y = list->visualRect(list->model()->index(list->count() - 1, 0)).bottom() + 1;
        line = QRect(0, y - 1, host->width(), 2);
    } else if (t.place == Place::Strip) {
        int x = 0;
        previewInsertionIndex(lastGlobal_, &x);
        host = forms().Form10->PictScrlBx->canvas();
        line = QRect(x - 1, 0, 2, host->height());
    }
    if (!host) {
        hideMark();
        return;
    }
    // The mouse moves far more often than the mark's place changes: a mark
    // that stands where it should is left alone.
    if (mark_ && mark_->parentWidget() == host && mark_->isVisible() && mark_->geometry() == line)
        return;
    if (!mark_ || mark_->parentWidget() != host) {
        delete mark_;
        mark_ = new DropMark(host);
    }
    mark_->setGeometry(line);
    mark_->raise();
    mark_->show();
}

void EditorDrag::hideMark() {
    if (mark_)
        mark_->hide();
}

void EditorDrag::finish(bool drop, QPoint globalPos) {
    const Source source = source_;
    const bool wasActive = active_;
    pending_ = false;
    active_ = false;
    source_ = {};
    if (!wasActive)
        return;
    hideMark();
    QApplication::restoreOverrideCursor();
    if (!drop)
        return;
    const Target t = targetAt(globalPos);
    guarded([&] {
        if (source.place == Place::Available) {
            if (t.inTrain())
                editor_->DropAvailableItem(source.index, t.at);
        } else if (t.place == Place::Available) {
            editor_->DropOutCompositionItem(source.index);
        } else if (t.inTrain()) {
            editor_->DropCompositionItem(source.index, t.at);
        }
    });
}

bool EditorDrag::eventFilter(QObject *watched, QEvent *e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (active_) // another button during a drag ends it without a drop
            finish(false, {});
        if (m->button() != Qt::LeftButton || !editor_->isVisible())
            return false;
        source_ = sourceAt(watched, m->globalPosition().toPoint());
        pending_ = source_.place != Place::None;
        pressAt_ = m->globalPosition().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        if (!pending_)
            return false;
        auto *m = static_cast<QMouseEvent *>(e);
        if (!(m->buttons() & Qt::LeftButton)) {
            finish(false, {});
            return false;
        }
        lastGlobal_ = m->globalPosition().toPoint();
        if (!active_) {
            if ((lastGlobal_ - pressAt_).manhattanLength() < QApplication::startDragDistance())
                return source_.place != Place::Strip; // the lists do not select by dragging
            active_ = true;
            QApplication::setOverrideCursor(Qt::ClosedHandCursor);
        }
        const Target t = targetAt(lastGlobal_);
        if (t.inTrain())
            showMark(t);
        else
            hideMark();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() != Qt::LeftButton || !pending_)
            return false;
        const bool wasActive = active_;
        finish(true, m->globalPosition().toPoint());
        return wasActive; // a click that did not become a drag stays a click
    }
    case QEvent::KeyPress:
        if (active_ && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
            finish(false, {});
            return true;
        }
        return false;
    case QEvent::ShortcutOverride:
        // Escape is the drag's while it runs, not the window's.
        if (active_ && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
            e->accept();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace kivo
