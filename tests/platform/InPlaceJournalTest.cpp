#include "platform/InPlaceJournal.h"
#include "platform/Ansi.h"
#include "platform/FileReplace.h"
#include "platform/PlatformError.h"
#include "platform/ProfileFile.h"
#include "program/Startup.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReadOnlyDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kivo;
using namespace kivo::test;

namespace {

QByteArray win(const QString &native) { return toAnsi(native); }

// Text of n bytes in lines, different for each seed in every 4 KiB block.
QByteArray text(qsizetype n, int seed) {
    QByteArray out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        out[i] = i % 64 == 62 ? '\r' : i % 64 == 63 ? '\n' : char('a' + (i * 7 + seed * 11 + i / 4096) % 26);
    return out;
}

// The journals in the state directory of the run.
QStringList journals() { return QDir(QFile::decodeName(journalDirectory())).entryList({"*.journal"}, QDir::Files); }

// The child ends itself with SIGKILL at the count-th time it reaches step.
InPlaceStep gKillAt = InPlaceStep::JournalKept;
int gKillCount = 1;
void killAtStep(InPlaceStep s) {
    if (s == gKillAt && --gKillCount == 0)
        ::raise(SIGKILL);
}

constexpr int kKilled = 100 + SIGKILL;

// A save in place of file with content, killed at the count-th step.
int killedSave(const QString &dir, const QString &file, const QByteArray &content, InPlaceStep step, int count) {
    gKillAt = step;
    gKillCount = count;
    return inReadOnlyDirectory(dir, [&] {
        setInPlaceStepHook(killAtStep);
        try {
            replaceFileAtomically(win(file), content, ReplaceMode::InPlaceWhenDirectoryRefuses);
        } catch (const PlatformError &) {
            return 2;
        }
        return 0;
    });
}

// The three ways the program completes a write when it runs again.
enum class Again { Start, Save, Direct };
int runAgain(const QString &dir, const QString &file, Again how) {
    return inReadOnlyDirectory(dir, [&] {
        switch (how) {
        case Again::Start:
            (void)discoverStartup({"/c"}, win(dir));
            break;
        case Again::Save:
            ProfileWriter(win(file)).commit(); // a save that changes nothing
            break;
        case Again::Direct:
            completeInterruptedWrites();
            break;
        }
        return 0;
    });
}

struct Shape {
    const char *what;
    qsizetype before, after;
};
const Shape kShapes[] = {
    {"growing", 900, 9000},
    {"shrinking", 9000, 900},
    {"same length", 5000, 5000},
    {"growing over several pieces", 1100 * 1000, 3500 * 1000},
    {"shrinking over several pieces", 3500 * 1000, 1200 * 1000},
};

struct Kill {
    const char *what;
    InPlaceStep step;
    int count;
};
const Kill kKills[] = {
    {"the journal kept", InPlaceStep::JournalKept, 1},
    {"the file grown", InPlaceStep::Grown, 1},
    {"the first piece written", InPlaceStep::ChunkWritten, 1},
    {"the second piece written", InPlaceStep::ChunkWritten, 2},
    {"all written, not cut", InPlaceStep::Written, 1},
    {"the file whole, the journal still there", InPlaceStep::Done, 1},
};

} // namespace

// A save in place killed at any of its steps: the file may then hold a mix
// of the old and the new bytes, but once the program runs again (its start,
// its next save) it holds the new ones, with its permissions, and no journal
// is left.
TEST(InPlaceJournal, AKillAtAnyStepIsCompletedWhenTheProgramRunsAgain) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/Control.ini";
    int round = 0;
    for (const Shape &shape : kShapes) {
        const QByteArray before = text(shape.before, 1);
        const QByteArray after = text(shape.after, 2);
        for (const Kill &kill : kKills) {
            if (kill.count > (shape.after + kInPlaceChunk - 1) / kInPlaceChunk)
                continue; // fewer pieces than that
            const std::string what = std::string(shape.what) + ", killed with " + kill.what;
            putBytes(file, before);
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0646), 0);
            ASSERT_EQ(killedSave(tmp.path(), file, after, kill.step, kill.count), kKilled) << what;
            EXPECT_EQ(journals().size(), 1) << what;
            const QByteArray left = bytesOf(file);
            if (kill.step == InPlaceStep::JournalKept)
                EXPECT_TRUE(left == before) << what;
            if (kill.step == InPlaceStep::Done)
                EXPECT_TRUE(left == after) << what;
            const Again how = Again(round++ % 3);
            EXPECT_EQ(runAgain(tmp.path(), file, how), 0) << what;
            EXPECT_TRUE(bytesOf(file) == after) << what << " (" << int(how) << "): " << bytesOf(file).size();
            EXPECT_EQ(modeOf(file), 0646u) << what;
            EXPECT_TRUE(journals().isEmpty()) << what;
        }
    }
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).join(' '), "Control.ini");
}

// A journal is applied only while its file holds what the interrupted write
// can leave. A file that another program has written since, replaced or
// removed is left as it is, and the journal goes.
TEST(InPlaceJournal, AFileChangedSinceTheKillIsLeftAlone) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/Control.ini";
    const QString elsewhere = tmp.path() + "/other.ini";
    const QByteArray before = text(20000, 3);
    const QByteArray after = text(12000, 4);
    const struct {
        const char *what;
        std::function<void()> change;
        QByteArray expected;
    } cases[] = {
        {"rewritten in place, same length",
         [&] {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write(QByteArray(20000, 'z'));
         },
         QByteArray(20000, 'z')},
        {"a line appended", [&] { putBytes(file, after + before.mid(12000) + "x=1\r\n"); },
         after + before.mid(12000) + "x=1\r\n"},
        {"cut to another length", [&] { ASSERT_TRUE(QFile::resize(file, 15000)); },
         (after + before.mid(12000)).left(15000)},
        {"replaced by a new file",
         [&] {
             putBytes(elsewhere, "[Other]\r\nnew=1\r\n");
             ASSERT_TRUE(::rename(QFile::encodeName(elsewhere).constData(), QFile::encodeName(file).constData()) == 0);
         },
         "[Other]\r\nnew=1\r\n"},
        {"removed", [&] { ASSERT_TRUE(QFile::remove(file)); }, "<missing>"},
    };
    for (const auto &c : cases) {
        putBytes(file, before);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
        ASSERT_EQ(killedSave(tmp.path(), file, after, InPlaceStep::Written, 1), kKilled) << c.what;
        ASSERT_EQ(bytesOf(file), after + before.mid(12000)) << c.what; // the new bytes, the old tail
        c.change();
        EXPECT_EQ(runAgain(tmp.path(), file, Again::Direct), 0) << c.what;
        EXPECT_TRUE(bytesOf(file) == c.expected) << c.what;
        EXPECT_TRUE(journals().isEmpty()) << c.what;
    }
}

// A journal whose writer still holds it is not touched; a journal that is
// cut short or damaged goes without touching the file.
TEST(InPlaceJournal, OnlyWholeJournalsOfWritersThatAreGoneAreApplied) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/Control.ini";
    const QByteArray before = text(7000, 5);
    const QByteArray after = text(9000, 6);
    const auto killedAtTheJournal = [&] {
        putBytes(file, before);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
        ASSERT_EQ(killedSave(tmp.path(), file, after, InPlaceStep::JournalKept, 1), kKilled);
        ASSERT_EQ(journals().size(), 1);
    };
    const auto journal = [] { return QFile::decodeName(journalDirectory()) + "/" + journals().value(0); };

    killedAtTheJournal();
    const int held = ::open(QFile::encodeName(journal()).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(runAgain(tmp.path(), file, Again::Direct), 0);
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(journals().size(), 1);
    ::close(held);
    EXPECT_EQ(runAgain(tmp.path(), file, Again::Direct), 0);
    EXPECT_EQ(bytesOf(file), after);

    const struct {
        const char *what;
        std::function<void(QFile &)> damage;
    } damages[] = {
        {"cut short", [](QFile &f) { ASSERT_TRUE(f.resize(f.size() - 1)); }},
        {"a byte of the new content changed",
         [](QFile &f) {
             ASSERT_TRUE(f.seek(f.size() - 100));
             f.write("?");
         }},
        {"longer", [](QFile &f) { ASSERT_TRUE(f.resize(f.size() + 8)); }},
        {"empty", [](QFile &f) { ASSERT_TRUE(f.resize(0)); }},
    };
    for (const auto &d : damages) {
        killedAtTheJournal();
        QFile f(journal());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        d.damage(f);
        f.close();
        EXPECT_EQ(runAgain(tmp.path(), file, Again::Direct), 0) << d.what;
        EXPECT_EQ(bytesOf(file), before) << d.what;
        EXPECT_TRUE(journals().isEmpty()) << d.what;
    }
}

// A writer killed while it writes the journal has not changed the file: the
// half journal is a temporary file, which the next run removes.
TEST(InPlaceJournal, AHalfWrittenJournalIsNoJournal) {
    const QByteArray dir = journalDirectory();
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(dir)));
    const auto temporaries = [&] {
        QStringList found;
        for (const QString &name : QDir(QFile::decodeName(dir)).entryList(QDir::Files | QDir::Hidden))
            if (isTemporaryName(QFile::encodeName(name)))
                found << name;
        return found;
    };
    const pid_t pid = ::fork();
    if (pid == 0) {
        createFileThroughTemporary(dir, "0-1.journal", 0600, [](int fd) {
            (void)::write(fd, "KIVOJRN1", 8);
            ::raise(SIGKILL);
            return 0;
        });
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(temporaries().size(), 1);
    EXPECT_TRUE(journals().isEmpty());
    completeInterruptedWrites();
    EXPECT_TRUE(temporaries().isEmpty());
    EXPECT_TRUE(journals().isEmpty());
}

TEST(InPlaceJournal, TheStateDirectoryComesFromTheEnvironment) {
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    const struct {
        QByteArray state, home, expected;
    } cases[] = {
        {"/var/state-of-u", "/home/u", "/var/state-of-u/Kivo_Vovo"},
        {"relative/state", "/home/v", "/home/v/.local/state/Kivo_Vovo"},
        {"", "/home/w", "/home/w/.local/state/Kivo_Vovo"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        qputenv("XDG_STATE_HOME", c.state);
        qputenv("HOME", c.home);
        EXPECT_EQ(journalDirectory(), c.expected) << c.state.constData() << " " << c.home.constData();
    }
    qputenv("XDG_STATE_HOME", oldState);
    qputenv("HOME", oldHome);
    EXPECT_EQ(fallbackJournalDirectory(), "/tmp/Kivo_Vovo-state-" + QByteArray::number(::geteuid()));
}
