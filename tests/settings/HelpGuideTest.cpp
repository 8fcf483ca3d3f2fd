// The program's own guide: a page in each language of the demo with every
// topic that a window asks for, the section that the language box's hint
// names, and the window that shows it at the topic asked for.
#include "catalogue/Kivo_List.h"
#include "editor/Kivo_Unit7.h"
#include "platform/Ansi.h"
#include "platform/Help.h"
#include "platform/HelpBrowserGui.h"
#include "settings/Language.h"
#include "tests/support/FreshKivo.h"
#include "tests/support/MessageRecorder.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

struct Language {
    const char *name, *folder, *title;
};
const Language kLanguages[] = {
    {"English", "en", "Kivo_Vovo Help"},
    {"Deutsch", "de", "Kivo_Vovo Hilfe"},
    {"Nederlands", "nl", "Kivo_Vovo Help"},
};

QString page(const QString &folder) {
    QFile f(QStringLiteral(":/kivo/help/%1/index.html").arg(folder));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The text of the heading that carries the anchor id on the page.
QString heading(const QString &html, const QString &id) {
    const QRegularExpression h(QStringLiteral("<h[1-3] id=\"%1\">(?:<a name=\"%1\"></a>)?([^<]*)</h").arg(id));
    const QRegularExpressionMatch m = h.match(html);
    return m.hasMatch() ? m.captured(1) : QString();
}

TEST(HelpGuide, EachLanguageHasEveryTopicAndTheSectionThatTheLanguageHintNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    fixtures::InstallationBuilder b(dir.path() + QStringLiteral("/windows"));
    b.writeDemo();
    const QByteArray languageFile = b.dataDir() + "\\Kivo_Vovo.lng";
    for (const Language &l : kLanguages) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(guideLanguage(l.name), QLatin1String(l.folder));
        const QString html = page(QLatin1String(l.folder));
        ASSERT_FALSE(html.isEmpty());
        EXPECT_TRUE(html.contains(QStringLiteral("<title>%1</title>").arg(QLatin1String(l.title))));
        for (const QString &topic : guideTopics())
            EXPECT_FALSE(heading(html, topic).isEmpty()) << topic.toStdString();
        // The hint sends the user to a section by its quoted name.
        const QString hint =
            fromAnsi(LanguagePass(languageFile, l.name).text("Form2.lang_hint3", "section \"Languages\" of the Help"));
        const QRegularExpressionMatch quoted = QRegularExpression(QStringLiteral("\"([^\"]+)\"")).match(hint);
        ASSERT_TRUE(quoted.hasMatch()) << hint.toStdString();
        EXPECT_EQ(heading(html, QStringLiteral("languages")), quoted.captured(1));
        // The demo carries the same page.
        QFile demo(dir.path() + QStringLiteral("/windows/Kivo/help/%1/index.html").arg(QLatin1String(l.folder)));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(demo.readAll()), html);
    }
    EXPECT_EQ(guideLanguage("Français"), QLatin1String("en"));
}

// Whether the block with that text lies wholly inside the browser's view.
bool headingInView(QTextBrowser *browser, const QString &text) {
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next()) {
        if (b.text() != text)
            continue;
        QTextCursor c(b);
        return browser->viewport()->rect().contains(browser->cursorRect(c));
    }
    return false;
}

TEST(HelpGuide, TheWindowOpensThePageAtTheTopicWithThePagesTitle) {
    for (const Language &l : kLanguages) {
        SCOPED_TRACE(l.name);
        const QUrl url = guideUrl({}, QLatin1String(l.folder), QStringLiteral("languages"));
        showGuideWindow(url);
        QWidget *window = guideWindow();
        QTextBrowser *browser = guideBrowser();
        ASSERT_TRUE(window && browser);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(window->windowTitle(), QLatin1String(l.title));
        EXPECT_EQ(browser->source().path(), QStringLiteral("/kivo/help/%1/index.html").arg(QLatin1String(l.folder)));
        // The topic's heading is in view: at its top, or lower where the
        // page ends before it could scroll further.
        const QString expected = heading(page(QLatin1String(l.folder)), QStringLiteral("languages"));
        EXPECT_TRUE(headingInView(browser, expected));
        EXPECT_GT(browser->verticalScrollBar()->value(), 0);
        // Another topic of the same page scrolls back up, to its heading.
        const int atLanguages = browser->verticalScrollBar()->value();
        const QString editor = heading(page(QLatin1String(l.folder)), QStringLiteral("editor"));
        showGuideWindow(guideUrl({}, QLatin1String(l.folder), QStringLiteral("editor")));
        EXPECT_LT(browser->verticalScrollBar()->value(), atLanguages);
        EXPECT_EQ(browser->cursorForPosition(QPoint(4, 4)).block().text(), editor);
    }
    delete guideWindow();
}

TEST(HelpGuide, TheEditorsHelpOpensTheEditorTopicInTheProgramsLanguage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    fixtures::InstallationBuilder b(dir.path() + QStringLiteral("/windows"));
    b.makeDataDir();
    test::FreshKivo fresh;
    test::MessageRecorder boxes;
    fresh.list.start.SystemRootDir = b.systemRoot();
    fresh.list.start.DataDir = b.systemRoot() + "\\KIVO";
    fresh.list.settings.CurrentLanguage = "Nederlands";
    QList<QUrl> shown;
    setGuideViewer([&](const QUrl &url) { shown << url; });
    {
        TForm7 editor;
        editor.HelpBtn->click();
    }
    setGuideViewer(&showGuideWindow);
    EXPECT_EQ(shown, QList<QUrl>{QUrl(QStringLiteral("qrc:/kivo/help/nl/index.html#editor"))});
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
