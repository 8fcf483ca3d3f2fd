#include "tests/support/TabWalk.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace kivo::test {
namespace {

QString nameOf(const QWidget *w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The two children of the closest part that holds both a and b, that hold
// a and b; their rectangles in that part.
std::pair<QRect, QRect> partsOf(QWidget *a, QWidget *b) {
    QList<QWidget *> up;
    for (QWidget *w = a; w; w = w->parentWidget())
        up << w;
    QWidget *bb = b;
    while (bb->parentWidget() && !up.contains(bb->parentWidget()))
        bb = bb->parentWidget();
    QWidget *common = bb->parentWidget();
    QWidget *aa = a;
    while (aa->parentWidget() && aa->parentWidget() != common)
        aa = aa->parentWidget();
    return {aa->geometry(), bb->geometry()};
}

bool overlap(int a0, int a1, int b0, int b1) { return a0 <= b1 && b0 <= a1; }

} // namespace

QList<QWidget *> tabCycle(QWidget *window) {
    QList<QWidget *> cycle;
    QWidget *start = QApplication::focusWidget();
    if (!start || start->window() != window)
        return cycle;
    cycle << start;
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now || now == start || cycle.contains(now))
            break;
        cycle << now;
    }
    return cycle;
}

QStringList tabOrderFaults(QWidget *window) {
    QStringList faults;
    // The window's first control takes the focus as the window is activated.
    (void)QTest::qWaitFor(
        [window] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == window; }, 2000);
    QWidget *opening = QApplication::focusWidget();
    const auto reachable = [window](const QWidget *w) {
        return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible() && w->isEnabled() &&
               w->window() == window;
    };
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    if (std::none_of(all.begin(), all.end(), reachable))
        return faults; // nothing to reach by Tab
    QList<QWidget *> cycle = tabCycle(window);
    if (cycle.isEmpty())
        return {QStringLiteral("no control has the focus")};
    if (QApplication::focusWidget() != opening)
        faults << QStringLiteral("Tab does not come back to %1 but stays at %2")
                      .arg(nameOf(opening), nameOf(QApplication::focusWidget()));
    // Every control that a user can reach by Tab is reached.
    for (QWidget *w : all)
        if (reachable(w) && !cycle.contains(w))
            faults << QStringLiteral("Tab never reaches %1").arg(nameOf(w));
    // The steps that go back, for the cycle read from each of its controls:
    // the reading starts at one of them, and the fewest faults count.
    QStringList back;
    for (qsizetype start = 0; start < cycle.size(); ++start) {
        QStringList found;
        for (qsizetype i = 1; i < cycle.size(); ++i) {
            QWidget *from = cycle[(start + i - 1) % cycle.size()];
            QWidget *to = cycle[(start + i) % cycle.size()];
            const auto [a, b] = partsOf(from, to);
            const bool sameColumn = overlap(a.left(), a.right(), b.left(), b.right());
            const bool sameRow = overlap(a.top(), a.bottom(), b.top(), b.bottom());
            if ((sameColumn && b.bottom() < a.top()) || (sameRow && !sameColumn && b.right() < a.left()))
                found << QStringLiteral("Tab goes back from %1 to %2").arg(nameOf(from), nameOf(to));
        }
        if (start == 0 || found.size() < back.size())
            back = found;
    }
    faults << back;
    if (!faults.isEmpty()) {
        QStringList order;
        for (QWidget *w : cycle)
            order << nameOf(w);
        faults << QStringLiteral("order: ") + order.join(QStringLiteral(", "));
    }
    return faults;
}

} // namespace kivo::test
