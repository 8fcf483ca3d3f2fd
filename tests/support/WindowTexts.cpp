/*
 * Finds texts that do not fit their controls and Alt letters that two commands share, and reports
 * them as lines of text. cutTexts() and hotKeyClashes() both take their controls from
 * controlsOf(). The first hands each control to the check for its type, which compares the room
 * inside the control with the size its font needs and appends a line on failure. The second
 * gathers captions and compares them in clashesIn() within one scope, a window or a menu. An empty
 * list means that nothing was found.
 */
#include "tests/support/WindowTexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>

namespace kivo::test {
namespace {

// Gives window, control and class, as in "Form.Button (QPushButton)", so that a control without an
// object name can still be told by its class.
QString nameOf(const QWidget *w) {
    return w->window()->objectName() + QLatin1Char('.') + w->objectName() + QLatin1String(" (") +
           QLatin1String(w->metaObject()->className()) + QLatin1Char(')');
}

QString describe(const QWidget *w, const QString &text, const QSize &needed, const QRect &room) {
    return QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
        .arg(nameOf(w), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// Both directions count, and an exact match fits: a text of 80x15 fits a room of 80x15, one of
// 81x15 does not.
bool fits(const QSize &needed, const QRect &room) {
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// Inside the viewport of a scrolling area (a list's rows, a picture box):
// the area scrolls to what lies outside it.
bool insideScrollingArea(const QWidget *w) {
    // Climbs from the control to its window and looks for an ancestor that is the viewport itself:
    // a child of the area outside the viewport, such as its scroll bar, does not move with the
    // contents.
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()))
            if (area->viewport() == p)
                return true;
    return false;
}

// The room is the style's contents rectangle, so what the style keeps for a check box's or radio
// button's indicator or a push button's frame does not count as space for the text.
void checkButton(QAbstractButton *b, QStringList &out) {
    if (b->text().isEmpty())
        return;
    QStyle::SubElement element;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    if (qobject_cast<QCheckBox *>(b))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton *>(b))
        element = QStyle::SE_RadioButtonContents;
    else if (auto *p = qobject_cast<QPushButton *>(b)) {
        element = QStyle::SE_PushButtonContents;
        // The style sees only the option filled in here, not the button's own state, so default
        // and flat must be copied for a style that sizes the contents by them.
        if (p->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
        if (p->isFlat())
            opt.features |= QStyleOptionButton::Flat;
    } else
        return; // tool buttons and others show icons
    const QRect room = b->style()->subElementRect(element, &opt, b);
    // The mnemonic flag keeps the ampersand out of the measure: "&Load" needs the width of "Load".
    const QSize needed = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    if (!fits(needed, room))
        out << describe(b, b->text(), needed, room);
}

void checkLabel(QLabel *l, QStringList &out) {
    // Font metrics would measure the markup of rich text as letters, so a label set to that format
    // is left out.
    if (l->text().isEmpty() || l->textFormat() == Qt::RichText)
        return;
    QRect room = l->contentsRect();
    // Follows QLabel's own rule for a label with no indent set: none without a frame, else half
    // the width of an "x". With an "x" 7 pixels wide, a framed label loses 7 / 2 = 3 pixels.
    const int indent = l->indent() > 0
                           ? l->indent()
                           : (l->frameWidth() > 0 ? l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0);
    room.adjust(l->margin(), l->margin(), -l->margin(), -l->margin());
    if (l->alignment() & (Qt::AlignLeft | Qt::AlignRight))
        room.setWidth(room.width() - indent);
    int flags = int(l->alignment());
    // Without a buddy a QLabel draws the ampersand as a character, so it is then measured as one.
    flags |= l->buddy() ? Qt::TextShowMnemonic : 0;
    QSize needed;
    if (l->wordWrap()) {
        // The text is wrapped at the room's width, so it mostly fails by height: three lines of 15
        // pixels need 45 and do not fit a room 30 high. A single word wider than the room still
        // fails by width.
        const QRect used = l->fontMetrics().boundingRect(room, flags | Qt::TextWordWrap, l->text());
        needed = used.size();
    } else {
        needed = l->fontMetrics().size(l->buddy() ? Qt::TextShowMnemonic : 0, l->text());
    }
    if (!fits(needed, room))
        out << describe(l, l->text(), needed, room);
}

// Checks each entry, not just the current one, since the user may choose any of them. The room is
// the edit field, which leaves out the drop-down arrow, and each entry that does not fit gives a
// line of its own.
void checkCombo(QComboBox *c, QStringList &out) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    const QRect room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    for (int i = 0; i < c->count(); ++i) {
        const QString text = c->itemText(i);
        const QSize needed = c->fontMetrics().size(0, text);
        if (!fits(needed, room))
            out << describe(c, text, needed, room) + QStringLiteral(" (entry %1)").arg(i);
    }
}

void checkGroupBox(QGroupBox *g, QStringList &out) {
    if (g->title().isEmpty())
        return;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    // The style's label rectangle can reach past the box, where nothing is drawn. A title 120 wide
    // that starts at x = 8 in a box 100 wide keeps only 92 and is reported.
    const QRect room = label.intersected(g->rect());
    const QSize needed = g->fontMetrics().size(Qt::TextShowMnemonic, g->title());
    if (!fits(needed, room))
        out << describe(g, g->title(), needed, room);
}

void checkList(QAbstractItemView *v, QStringList &out) {
    if (!v->model())
        return;
    // A maximum above 0 means that the rows are wider than the viewport and the bar can move. With
    // the bar always off there is no such way to the rest, so the rows are checked.
    if (v->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && v->horizontalScrollBar()->maximum() > 0)
        return; // the user scrolls to the rest
    const QRect room = v->viewport()->rect();
    const QModelIndex root = v->rootIndex();
    const auto *list = qobject_cast<const QListView *>(v);
    // A QListView shows one column of its model, which need not be the first; for other views
    // column 0 is checked.
    const int column = list ? list->modelColumn() : 0;
    for (int r = 0; r < v->model()->rowCount(root); ++r) {
        const QModelIndex i = v->model()->index(r, column, root);
        const QString text = i.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        // The width comes from the view's size hint for the row, which takes in more than the bare
        // text, such as an icon. The height is one line of the font, not the row's hint.
        const QSize needed(v->sizeHintForIndex(i).width(), v->fontMetrics().height());
        if (!fits(needed, room))
            out << describe(v, text, needed, room) + QStringLiteral(" (row %1)").arg(r);
    }
}

// The drawn part of a control must lie in its window: a control pushed past
// the window's edge is cut whatever its own size.
void checkInsideWindow(QWidget *w, QStringList &out) {
    if (insideScrollingArea(w))
        return;
    // Both rectangles are in the window's coordinates: in a window 400 wide, a control at x = 350
    // with a width of 60 ends at 410 and is reported.
    const QRect inWindow(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    if (!w->window()->rect().contains(inWindow))
        out << QStringLiteral("%1: lies outside its window (%2,%3 %4x%5)")
                   .arg(nameOf(w))
                   .arg(inWindow.x())
                   .arg(inWindow.y())
                   .arg(inWindow.width())
                   .arg(inWindow.height());
}

// Decides which controls cutTexts() also checks against the window's edge. Item views give false
// here, so only their rows are checked.
bool hasText(QWidget *w) {
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return !b->text().isEmpty();
    if (auto *l = qobject_cast<QLabel *>(w))
        return !l->text().isEmpty();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->count() > 0;
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return !g->title().isEmpty();
    return false;
}

QList<QWidget *> controlsOf(QWidget *window) {
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // findChildren() also goes down into dialogs owned by the window, which the first test
        // drops. isVisibleTo() asks whether the control would show if the window did, so a window
        // that is not shown yet can be checked.
        if (w->window() != window || !w->isVisibleTo(window))
            continue;
        // Parts of a compound control (a drop-down list's own list, a
        // scroll bar's buttons) are checked with that control.
        if (w->inherits("QComboBoxPrivateContainer") || qobject_cast<QScrollBar *>(w))
            continue;
        out << w;
    }
    return out;
}

QChar hotKeyOf(const QString &caption) {
    const QKeySequence k = QKeySequence::mnemonic(caption);
    if (k.isEmpty())
        return {};
    // The key code of a letter is its upper-case character: "&Load" gives Alt+L and so 'l'.
    // Callers take a null character to mean that the caption has no hot key.
    return QChar(k[0].key()).toLower();
}

// The caption keeps its ampersand, from which hotKeyOf() reads the letter; who is the name used in
// the report.
struct Caption {
    QString who, caption;
    bool enabled = true;
};

// Two controls that carry one caption are one command in two places of which
// the program enables one at a time (a row of a grid whose columns follow a
// mode): they clash only when both are enabled. Any other shared letter
// clashes, enabled or not.
void clashesIn(const QString &scope, const QList<Caption> &captions, QStringList &out) {
    QHash<QChar, QList<const Caption *>> seen;
    for (const Caption &c : captions) {
        const QChar key = hotKeyOf(c.caption);
        if (key.isNull())
            continue;
        // Each caption is compared with the earlier ones of the same letter, so a pair is reported
        // once, and three captions that share a letter give three lines.
        for (const Caption *other : seen.value(key)) {
            if (other->caption == c.caption && !(other->enabled && c.enabled))
                continue;
            out << QStringLiteral("%1: Alt+%2 is both %3 \"%4\" and %5 \"%6\"")
                       .arg(scope, key.toUpper(), other->who, other->caption, c.who, c.caption);
        }
        // Stores pointers into captions, which stay valid because the list is not changed while
        // seen exists.
        seen[key].append(&c);
    }
}

// Each menu is a scope of its own, so a submenu may use its parent's letters again. The recursion
// reports a submenu's clashes before those of the menu that holds it, and the scope grows to show
// the path, as in "Menu > File".
void menuClashes(const QString &scope, const QList<QAction *> &actions, QStringList &out) {
    QList<Caption> captions;
    for (QAction *a : actions) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        captions.append({a->objectName().isEmpty() ? a->text() : a->objectName(), a->text(), a->isEnabled()});
        if (a->menu())
            menuClashes(scope + QLatin1String(" > ") + a->text(), a->menu()->actions(), out);
    }
    clashesIn(scope, captions, out);
}

// A control that a sibling stacked above it covers whole is out of the
// user's sight (a button behind a panel that only carries a hot key): its
// text is never read, so it cannot be cut off.
bool coveredBySibling(const QWidget *w) {
    const QWidget *parent = w->parentWidget();
    if (!parent)
        return false;
    const QObjectList &siblings = parent->children();
    // Qt keeps child widgets in stacking order, the topmost last, so only the siblings after w can
    // cover it. One sibling must cover it whole; two that each cover half do not count.
    for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(w)) + 1; i < siblings.size(); ++i) {
        const auto *above = qobject_cast<const QWidget *>(siblings[i]);
        if (above && !above->isWindow() && above->isVisibleTo(parent) && above->geometry().contains(w->geometry()))
            return true;
    }
    return false;
}

} // namespace

QStringList cutTexts(QWidget *window) {
    QStringList out;
    for (QWidget *w : controlsOf(window)) {
        if (coveredBySibling(w))
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            checkButton(b, out);
        else if (auto *l = qobject_cast<QLabel *>(w))
            checkLabel(l, out);
        else if (auto *c = qobject_cast<QComboBox *>(w))
            checkCombo(c, out);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            checkGroupBox(g, out);
        else if (auto *v = qobject_cast<QAbstractItemView *>(w))
            checkList(v, out);
        // Runs in addition to the check by type, so a control can be reported both for a text that
        // is cut and for its place.
        if (hasText(w))
            checkInsideWindow(w, out);
    }
    return out;
}

QStringList hotKeyClashes(QWidget *window) {
    QStringList out;
    QList<Caption> captions;
    // Disabled controls count too: the program enables them as the user
    // works, and a letter shared then only moves the focus.
    for (QWidget *w : controlsOf(window)) {
        // Asked relative to the window, so that a window which is itself disabled does not make
        // all its controls count as disabled.
        const bool enabled = w->isEnabledTo(window);
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            captions.append({nameOf(w), b->text(), enabled});
        else if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy())
            captions.append({nameOf(w), l->text(), enabled});
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            captions.append({nameOf(w), g->title(), enabled});
        else if (auto *bar = qobject_cast<QMenuBar *>(w))
            menuClashes(nameOf(w), bar->actions(), out);
    }
    clashesIn(window->objectName(), captions, out);
    // Pop-up menus of the window (owned by it, shown on demand).
    for (QMenu *m : window->findChildren<QMenu *>())
        if (!qobject_cast<QMenu *>(m->parent()))
            menuClashes(window->objectName() + QLatin1Char('.') + m->objectName(), m->actions(), out);
    out.removeDuplicates();
    return out;
}

// Hidden windows are included, so windows can be found before they are shown. Menus, drop-down
// lists of combo boxes and tool tips are top-level widgets to Qt too and are left out.
QList<QWidget *> allWindows() {
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isWindow() && !qobject_cast<QMenu *>(w) && !w->inherits("QComboBoxPrivateContainer") &&
            !w->inherits("QTipLabel"))
            out << w;
    return out;
}

} // namespace kivo::test
