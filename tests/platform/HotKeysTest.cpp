// Hot keys that two controls of a window share are moved to free letters.
#include "platform/HotKeysGui.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using kivo::separateHotKeys;

TEST(HotKeys, ASharedLetterMovesToTheFirstFreeOneOfTheLaterControl) {
    struct Case {
        QStringList before;
        QStringList after;
    };
    // In the first case H belongs to "&Hue", so "&Html" moves on to t, its next letter. In the
    // third, a is held by "Ch&ange" and "&Add" takes d, which is free although "Red" contains it,
    // since only marked letters count. A doubled ampersand is a literal one and marks no key.
    // Digits count as keys too, as "&1 more" shows.
    const Case cases[] = {
        {{"&Hue", "&Html"}, {"&Hue", "H&tml"}},
        {{"&Hue", "&Html", "&Hold"}, {"&Hue", "H&tml", "H&old"}},
        {{"&Red", "Ch&ange", "&Add", "&Green"}, {"&Red", "Ch&ange", "A&dd", "&Green"}},
        {{"&Save", "&Save copy"}, {"&Save", "S&ave copy"}},
        {{"&Tom && Jerry", "&Two"}, {"&Tom && Jerry", "T&wo"}},
        {{"&Ab", "&Ba", "&A"}, {"&Ab", "&Ba", "&A"}}, // no free letter: kept
        {{"No key", "&No"}, {"No key", "&No"}},
        {{"&1st", "&1 more"}, {"&1st", "1 &more"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before.join(" | ").toStdString());
        QWidget window;
        // The window owns the buttons and deletes them at the end of each round; the list only
        // borrows them. They are created in the order of the texts, which decides who is the
        // earlier holder.
        QList<QPushButton *> buttons;
        for (const QString &text : c.before)
            buttons << new QPushButton(text, &window);
        separateHotKeys(&window);
        QStringList after;
        for (QPushButton *b : buttons)
            after << b->text();
        EXPECT_EQ(after, c.after);
    }
}

TEST(HotKeys, LabelsWithABuddyAndGroupBoxesTakePartOthersDoNot) {
    QWidget window;
    auto *group = new QGroupBox(QStringLiteral("&Colour"), &window);
    auto *withBuddy = new QLabel(QStringLiteral("&Colour name:"), &window);
    // Qt gives a label's ampersand a shortcut only when the label has a buddy to pass the focus
    // to.
    withBuddy->setBuddy(new QLineEdit(&window));
    auto *plain = new QLabel(QStringLiteral("&Caption"), &window);
    auto *box = new QCheckBox(QStringLiteral("&Clear"), &window);
    separateHotKeys(&window);
    EXPECT_EQ(group->title(), QStringLiteral("&Colour"));
    EXPECT_EQ(withBuddy->text(), QStringLiteral("C&olour name:"));
    EXPECT_EQ(plain->text(), QStringLiteral("&Caption")) << "a label without a buddy has no hot key";
    // C is held by the group box, and l is still free because the label before took o.
    EXPECT_EQ(box->text(), QStringLiteral("C&lear"));
}

TEST(HotKeys, AnotherWindowsControlsAreNotMoved) {
    QWidget window;
    auto *own = new QPushButton(QStringLiteral("&Open"), &window);
    // The dialog is a child of the window in the object tree but a window of its own by its flag,
    // so its button can share O without a conflict.
    auto *dialog = new QWidget(&window, Qt::Dialog);
    auto *other = new QPushButton(QStringLiteral("&Options"), dialog);
    separateHotKeys(&window);
    EXPECT_EQ(own->text(), QStringLiteral("&Open"));
    EXPECT_EQ(other->text(), QStringLiteral("&Options"));
}
