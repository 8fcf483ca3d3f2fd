// cmake --install of a release build into a scratch prefix: every file the
// desktop needs is there under the one application id, the programs are
// stripped, and the desktop's own validators accept the entry and metainfo.
#include "platform/KivoApplicationGui.h"
#include "tools/artwork/ArtworkDrawing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Runs the install once for the whole suite and lets separate tests look at the resulting tree.
// The suite setup stores the prefix, the outcome and the log in static fields, and every test
// stops with that log when the install failed. File checks read the prefix directly, and section
// names are parsed from the program files without an outside tool. Checks that do need one go
// through a helper that tells an absent tool from a failing one, so that a test can skip instead
// of fail.
struct ToolRun {
    bool found = false;
    int exitCode = -1;
    QByteArray output;
};

// Standard error is merged into the output, so warnings can be checked too. The exit code stays -1
// when the tool does not start, runs out of time or crashes, and so never passes for 0.
ToolRun runTool(const QString &name, const QStringList &args) {
    ToolRun r;
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return r;
    r.found = true;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // The limit is in milliseconds, two minutes here. After the kill a second wait lets the
    // process end before its QProcess object is destroyed.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = p.readAll();
    return r;
}

// The names of an ELF64 file's sections, read from its section headers.
QStringList elfSectionNames(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray elf = f.readAll();
    // 64 bytes is the size of an ELF64 header, so the fixed offsets below can be read. The literal
    // is split because the "E" after \x7f would count as another hex digit. Bytes 4 and 5 give the
    // class (2: 64-bit) and the byte order (1: little-endian).
    if (elf.size() < 64 ||
        !elf.startsWith("\x7f"
                        "ELF") ||
        elf[4] != 2 || elf[5] != 1)
        return {QStringLiteral("(not a 64-bit little-endian ELF file)")};
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(elf.constData() + at); };
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(elf.constData() + at); };
    auto u64 = [&](qsizetype at) { return qFromLittleEndian<quint64>(elf.constData() + at); };
    // Header fields: 0x28 holds the file offset of the section table, 0x3a the size of an entry,
    // 0x3c their number and 0x3e the index of the section that stores the names.
    const quint64 table = u64(0x28);
    const quint16 entrySize = u16(0x3a), count = u16(0x3c), namesIndex = u16(0x3e);
    // The whole table must lie inside the file: 30 entries of 64 bytes at offset 1000 need 2920
    // bytes. A count of 0 is turned away as well, since no index is below it.
    if (entrySize < 64 || table + quint64(count) * entrySize > quint64(elf.size()) || namesIndex >= count)
        return {QStringLiteral("(bad section table)")};
    const qsizetype namesAt = qsizetype(u64(table + quint64(namesIndex) * entrySize + 0x18));
    QStringList names;
    for (quint16 i = 0; i < count; ++i) {
        // An entry begins with the offset of its name within the names section. The name runs to
        // its zero byte, which is where fromLatin1 stops.
        const qsizetype at = qsizetype(namesAt + u32(table + quint64(i) * entrySize));
        if (at < elf.size())
            names << QString::fromLatin1(elf.constData() + at);
    }
    return names;
}

class Install : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        prefix_ = new QTemporaryDir;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(KIVO_TEST_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(KIVO_TEST_BINARY_DIR), QStringLiteral("--prefix"),
                 prefix_->path(), QStringLiteral("--config"), QStringLiteral("Release")});
        installed_ = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        log_ = p.readAll();
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir also removes the installed tree from the disk.
        delete prefix_;
        prefix_ = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(installed_) << log_.constData(); }

    static QString installed(const QString &relative) { return prefix_->path() + QLatin1Char('/') + relative; }
    static QString id() { return QLatin1String(kivo::kApplicationId); }

    static inline QTemporaryDir *prefix_ = nullptr;
    static inline bool installed_ = false;
    static inline QByteArray log_;
};

} // namespace

TEST_F(Install, EveryFileIsInItsPlaceUnderTheApplicationId) {
    const QStringList files = {
        "bin/Kivo_Vovo",
        "bin/kivo_screensaver",
        "share/applications/" + id() + ".desktop",
        "share/metainfo/" + id() + ".metainfo.xml",
        "share/man/man1/Kivo_Vovo.1",
        "share/man/man6/kivo_screensaver.6",
        "share/xscreensaver/config/kivo_screensaver.xml",
    };
    for (const QString &file : files)
        EXPECT_TRUE(QFileInfo(installed(file)).isFile()) << file.toStdString();
    for (const char *program : {"bin/Kivo_Vovo", "bin/kivo_screensaver"})
        EXPECT_TRUE(QFileInfo(installed(QLatin1String(program))).isExecutable()) << program;
    for (int size : kivo::artwork::kIconSizes) {
        const QString file = QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + id() + ".png";
        const QImage icon(installed(file));
        // A missing or unreadable picture loads as a null image of size 0 by 0, so this also
        // checks that the file exists.
        EXPECT_EQ(icon.size(), QSize(size, size)) << file.toStdString();
        EXPECT_TRUE(icon.hasAlphaChannel()) << file.toStdString();
    }
    QFile page(installed("share/man/man1/Kivo_Vovo.1"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().startsWith(".TH KIVO_VOVO 1 "));
    QFile metainfo(installed("share/metainfo/" + id() + ".metainfo.xml"));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    const QByteArray xml = metainfo.readAll();
    EXPECT_TRUE(xml.contains("<id>" + id().toUtf8() + "</id>"));
    EXPECT_TRUE(xml.contains("<launchable type=\"desktop-id\">" + id().toUtf8() + ".desktop</launchable>"));
    EXPECT_TRUE(xml.contains("<screenshot type=\"default\">"));
}

TEST_F(Install, AReleaseBuildInstallsStrippedPrograms) {
    for (const char *program : {"bin/Kivo_Vovo", "bin/kivo_screensaver"}) {
        SCOPED_TRACE(program);
        const QStringList sections = elfSectionNames(installed(QLatin1String(program)));
        // Finding .text first shows that the names were really read; without it the two absences
        // below would also hold for an unreadable file.
        ASSERT_TRUE(sections.contains(QStringLiteral(".text"))) << sections.join(' ').toStdString();
        EXPECT_FALSE(sections.contains(QStringLiteral(".symtab")));
        EXPECT_FALSE(sections.contains(QStringLiteral(".debug_info")));
    }
}

TEST_F(Install, TheDesktopsValidatorsAcceptIt) {
    const ToolRun desktop = runTool("desktop-file-validate", {installed("share/applications/" + id() + ".desktop")});
    const ToolRun appstream =
        runTool("appstreamcli", {"validate", "--no-net", installed("share/metainfo/" + id() + ".metainfo.xml")});
    const ToolRun tree = runTool("appstreamcli", {"validate-tree", "--no-net", prefix_->path()});
    // The tree check uses appstreamcli as well, so its own found flag needs no test.
    if (!desktop.found || !appstream.found)
        GTEST_SKIP() << "desktop-file-validate or appstreamcli is not installed (Debian packages desktop-file-utils, "
                        "appstream)";
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output.constData();
    // desktop-file-validate can print warnings and still exit with 0, hence the check for empty
    // output.
    EXPECT_TRUE(desktop.output.trimmed().isEmpty()) << desktop.output.constData();
    EXPECT_EQ(appstream.exitCode, 0) << appstream.output.constData();
    EXPECT_EQ(tree.exitCode, 0) << tree.output.constData();
}

TEST_F(Install, TheManualPagesFormatWithoutWarnings) {
    for (const char *page : {"share/man/man1/Kivo_Vovo.1", "share/man/man6/kivo_screensaver.6"}) {
        SCOPED_TRACE(page);
        // With -z groff prints no formatted page, so whatever is left in the merged output is a
        // warning or an error.
        const ToolRun groff = runTool("groff", {"-man", "-ww", "-z", "-Tutf8", installed(QLatin1String(page))});
        if (!groff.found)
            GTEST_SKIP() << "groff is not installed";
        EXPECT_EQ(groff.exitCode, 0);
        EXPECT_TRUE(groff.output.isEmpty()) << groff.output.constData();
    }
}
