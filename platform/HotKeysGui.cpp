/*
 * Resolves clashes between the hot keys of one window. The captions are collected first, then the
 * keys in use are recorded, and only then do the clashing controls get another letter. An event
 * filter can repeat this at each show of the window.
 */
#include "platform/HotKeysGui.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QSet>
#include <QWidget>

namespace kivo {

qsizetype hotKeyPosition(const QString &caption) {
    // Stops before the last character, as a final "&" marks nothing. In "A&&B&C" the pair is
    // skipped and the result is 5, the "C".
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

namespace {

// The letter counts in the caption with its old "&", so it moves down by one when that "&" stood
// before it: "&Stop" with letter 2 becomes "S&top".
QString withHotKeyAt(const QString &caption, qsizetype letter) {
    QString out = caption;
    const qsizetype old = hotKeyPosition(caption);
    if (old > 0) {
        out.remove(old - 1, 1);
        if (letter > old)
            --letter;
    }
    out.insert(letter, QLatin1Char('&'));
    return out;
}

struct Control {
    QWidget *widget;
    QString caption;
};

QList<Control> captionedControls(QWidget *window) {
    QList<Control> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Controls of a nested window are left out; their keys belong to that window.
        if (w->window() != window)
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            out.append({w, b->text()});
        else if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy())
            out.append({w, l->text()});
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            out.append({w, g->title()});
    }
    return out;
}

void setCaption(QWidget *w, const QString &caption) {
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->setText(caption);
    else if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(caption);
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        g->setTitle(caption);
}

class SeparateWhenShown : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            separateHotKeys(static_cast<QWidget *>(watched));
        // False lets the window handle its show event as usual.
        return false;
    }
};

} // namespace

void separateHotKeys(QWidget *window) {
    const QList<Control> controls = captionedControls(window);
    QSet<QChar> used;
    // Points into controls, which stays unchanged here. All keys are recorded before any moves, so
    // a clashing control cannot take a letter that a later one already has.
    QList<const Control *> clashing;
    for (const Control &c : controls) {
        const qsizetype at = hotKeyPosition(c.caption);
        if (at < 0)
            continue;
        const QChar key = c.caption[at].toLower();
        if (used.contains(key))
            clashing.append(&c);
        else
            used.insert(key);
    }
    for (const Control *c : std::as_const(clashing)) {
        for (qsizetype i = 0; i < c->caption.size(); ++i) {
            const QChar ch = c->caption[i];
            if (ch == QLatin1Char('&') && i + 1 < c->caption.size() && c->caption[i + 1] == QLatin1Char('&')) {
                ++i; // a plain "&"
                continue;
            }
            if (!ch.isLetterOrNumber() || used.contains(ch.toLower()))
                continue;
            // Recorded at once, so the next clashing control passes over this letter too.
            used.insert(ch.toLower());
            setCaption(c->widget, withHotKeyAt(c->caption, i));
            break;
        }
    }
}

// The window is the filter's parent and deletes it.
void separateHotKeysWhenShown(QWidget *window) { window->installEventFilter(new SeparateWhenShown(window)); }

} // namespace kivo
