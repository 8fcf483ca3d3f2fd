/*
 * Makes the program's windows on a demo installation and finds them by comparing the top-level
 * windows before and after, so that close() deletes no window that was there earlier.
 */
#include "tests/support/DemoWindows.h"
#include "catalogue/Forms.h"
#include "program/ModesGui.h"
#include "program/Startup.h"
#include "tests/support/WindowTexts.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace kivo::test {

void DemoWindows::open(const QByteArray &controlIni) {
    ASSERT_TRUE(dir.isValid());
    fixtures::InstallationBuilder b(dir.path() + QStringLiteral("/windows"));
    b.writeDemo();
    if (!controlIni.isNull())
        b.writeControlIni(controlIni);
    fresh.list.start = discoverStartup({"/c"}, b.systemRoot());
    const QList<QWidget *> before = allWindows();
    main = createConfigurationWindows();
    for (QWidget *w : allWindows())
        if (!before.contains(w))
            windows << w;
}

void DemoWindows::close() {
    // The owners are picked out before the first deletion, since deleting an owner deletes its
    // children too and leaves their pointers dangling.
    QList<QWidget *> owners;
    for (QWidget *w : std::as_const(windows))
        if (!w->parentWidget())
            owners << w;
    windows.clear();
    main = nullptr;
    qDeleteAll(owners);
    forms() = Forms{};
}

} // namespace kivo::test
