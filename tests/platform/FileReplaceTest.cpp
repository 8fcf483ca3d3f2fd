#include "platform/FileReplace.h"
#include "platform/Ansi.h"
#include "platform/Files.h"
#include "platform/PlatformError.h"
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
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace kivo;
using namespace kivo::test;

namespace {

QByteArray win(const QString &native) { return toAnsi(native); }

// The names of the files in dir, joined by spaces.
std::string filesIn(const QTemporaryDir &dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).join(' ').toStdString();
}

// The message of the PlatformError that f throws, or "<none>".
QString failureOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const PlatformError &e) {
        return e.message();
    }
    return QStringLiteral("<none>");
}

// Sets the file-size limit for its lifetime, with SIGXFSZ at its default
// action, which would end the process if the writer did not ignore it.
struct FileSizeLimit {
    struct rlimit old {};
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit limited = old;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old); }
};

} // namespace

TEST(ReplaceFile, CreatesAndReplacesKeepingPermissions) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/Person.trn";
    replaceFileAtomically(win(file), "Trein1=alpha\r\n");
    EXPECT_EQ(bytesOf(file), "Trein1=alpha\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    replaceFileAtomically(win(tmp.path() + "/PERSON.TRN"), "Trein2=beta\r\n"); // found without regard to case
    EXPECT_EQ(bytesOf(file), "Trein2=beta\r\n");
    EXPECT_EQ(modeOf(file), 0640u);
    EXPECT_EQ(filesIn(tmp), "Person.trn");
}

TEST(ReplaceFile, FailuresNameTheFileAndTheReason) {
    QTemporaryDir tmp;
    QDir(tmp.path()).mkdir("Special");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tmp.path() + "/pipe.trn").constData(), 0600), 0);
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {tmp.path() + "/missing/a.trn", "No such file or directory"},
        {tmp.path() + "/Special", "Is a directory"},
        {tmp.path() + "/pipe.trn", "Not a regular file"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(failureOf([&] { replaceFileAtomically(win(c.path), "x"); }),
                  QStringLiteral("Cannot create file \"%1\". %2").arg(c.path, c.reason));
    EXPECT_TRUE(QFileInfo(tmp.path() + "/Special").isDir());
    EXPECT_FALSE(QFileInfo(tmp.path() + "/pipe.trn").isFile());
}

// Past the file-size limit the write fails with a message, the process lives
// on (SIGXFSZ is at its default here), and the old file stays whole.
TEST(ReplaceFile, AFileSizeLimitFailsTheWriteWithAMessage) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/Trains.trn";
    putBytes(file, "OKVoor=1\r\n");
    QString message;
    {
        FileSizeLimit limit(64);
        message = failureOf([&] { replaceFileAtomically(win(file), QByteArray(1000, 'x')); });
    }
    EXPECT_EQ(message, QStringLiteral("Cannot create file \"%1\". File too large").arg(file));
    EXPECT_EQ(bytesOf(file), "OKVoor=1\r\n");
    EXPECT_EQ(filesIn(tmp), "Trains.trn");
}

namespace {

// A temporary file left the way a writer killed during its write leaves it:
// a child process starts the real writer and ends while the bytes go in.
void leaveTemporaryOfAKilledWriter(const QString &dir) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        createFileThroughTemporary(QFile::encodeName(dir), "Testzug.trn", 0644, [](int fd) {
            (void)::write(fd, "half", 4);
            ::_exit(0);
            return 0;
        });
        ::_exit(1);
    }
    ::waitpid(pid, nullptr, 0);
}

std::vector<QString> temporariesIn(const QString &dir) {
    std::vector<QString> found;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isTemporaryName(QFile::encodeName(name)))
            found.push_back(name);
    return found;
}

} // namespace

// Any save into a directory removes the temporary files that killed writers
// left there, whatever file they were writing, but not the file of a writer
// still at work (whose lock is held), nor files that only look similar.
TEST(ReplaceFile, LeftoversOfKilledWritersGoAtTheNextSaveInTheirDirectory) {
    QTemporaryDir tmp;
    leaveTemporaryOfAKilledWriter(tmp.path());
    const std::vector<QString> killed = temporariesIn(tmp.path());
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_FALSE(QFile::exists(tmp.path() + "/Testzug.trn"));

    const QString alive = tmp.path() + "/.kivo-tmp-Zz99Yy00Xx11";
    const QString earlierScheme = tmp.path() + "/Testzug.trn.kivo-tmp-Ab12Cd";
    const QStringList lookalikes = {
        tmp.path() + "/.kivo-tmp-Ab12Cd",           // too short
        tmp.path() + "/.kivo-tmp-Ab12Cd-0123",      // not letters and digits only
        tmp.path() + "/kivo-tmp-Ab12Cd012345",      // no leading dot
        tmp.path() + "/Testzug.trn.kivo-tmp-Ab12C", // the earlier scheme, too short
        tmp.path() + "/Testzug.trn.backup",
    };
    for (const QString &f : QStringList{alive, earlierScheme} + lookalikes)
        putBytes(f, "half");
    ASSERT_TRUE(QDir(tmp.path()).mkdir(".kivo-tmp-Dd44Ee55Ff66")); // a directory is never removed
    const int lock = ::open(QFile::encodeName(alive).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    replaceFileAtomically(win(tmp.path() + "/Anderzug.trn"), "Trein1=x\r\n"); // another train
    ::close(lock);
    EXPECT_EQ(bytesOf(tmp.path() + "/Anderzug.trn"), "Trein1=x\r\n");
    EXPECT_FALSE(QFile::exists(tmp.path() + "/" + killed.front()));
    EXPECT_FALSE(QFile::exists(earlierScheme));
    EXPECT_TRUE(QFile::exists(alive));
    for (const QString &f : lookalikes)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo(tmp.path() + "/.kivo-tmp-Dd44Ee55Ff66").isDir());

    removeLeftoverTemporaries(win(tmp.path() + "/Control.ini")); // a save with nothing to change cleans up too
    EXPECT_FALSE(QFile::exists(alive));
}

// The temporary file's name has a fixed length: every name the directory
// accepts can be written, up to the longest, in any script.
TEST(ReplaceFile, NamesUpToTheLongestAreWritten) {
    QTemporaryDir tmp;
    const long longest = ::pathconf(QFile::encodeName(tmp.path()).constData(), _PC_NAME_MAX);
    ASSERT_GE(longest, 255);
    const struct {
        int bytes;
        QByteArray unit;
    } cases[] = {{235, "a"}, {236, "b"}, {251, "c"}, {254, "d"}, {255, "e"}, {254, "\xC3\x84"}};
    for (const auto &c : cases) {
        const QByteArray name = c.unit.repeated(c.bytes / c.unit.size()) + (c.bytes % c.unit.size() ? "x" : "");
        ASSERT_EQ(name.size(), c.bytes);
        const QString native = tmp.path() + "/" + QFile::decodeName(name);
        EXPECT_EQ(failureOf([&] { replaceFileAtomically(QFile::encodeName(native), "Trein1=" + name); }), "<none>")
            << c.bytes;
        EXPECT_EQ(bytesOf(native), "Trein1=" + name) << c.bytes;
        EXPECT_TRUE(temporariesIn(tmp.path()).empty());
    }
    EXPECT_EQ(
        failureOf([&] { replaceFileAtomically(win(tmp.path() + "/" + QString(256, 'f')), "x"); }),
        QStringLiteral("Cannot create file \"%1\". File name too long").arg(tmp.path() + "/" + QString(256, 'f')));
}

// Writers killed at many moments: the file is always the old content or the
// new one, whole, and after the next save no temporary file is left.
TEST(ReplaceFile, AKillAtAnyMomentLeavesTheOldFileOrTheNew) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/Control.ini";
    const QByteArray a(96 * 1024, 'a');
    const QByteArray b = QByteArray(64 * 1024, 'b') + "\r\n";
    putBytes(file, a);
    for (int round = 0; round < 24; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFds[0]);
            for (int i = 0;; ++i) {
                replaceFileAtomically(win(file), i % 2 ? a : b);
                if (::write(pipeFds[1], "x", 1) != 1)
                    ::_exit(1);
            }
        }
        ::close(pipeFds[1]);
        // Let the writer finish a number of writes that differs from round
        // to round, then kill it wherever it is.
        char c;
        for (int i = 0; i < round % 5; ++i)
            ASSERT_EQ(::read(pipeFds[0], &c, 1), 1);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(pipeFds[0]);
        const QByteArray now = bytesOf(file);
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
    replaceFileAtomically(win(file), "done");
    EXPECT_EQ(filesIn(tmp), "Control.ini");
    EXPECT_EQ(bytesOf(file), "done");
}

// Where the directory refuses new files but the file may be written, the
// in-place mode rewrites the file; the atomic-only mode refuses.
TEST(ReplaceFile, InPlaceWhereTheDirectoryIsReadOnly) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/Control.ini";
    const struct {
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"[s]\r\nk=1\r\n", "[s]\r\nk=1\r\nlonger=yes\r\n"},
        {"[s]\r\nk=1\r\nlonger=yes\r\n", "[t]\r\n"},
        {"same size", "SAME SIZE"},
    };
    for (const auto &c : cases) {
        putBytes(file, c.before);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
        EXPECT_EQ(inReadOnlyDirectory(tmp.path(),
                                      [&] {
                                          try {
                                              replaceFileAtomically(win(file), c.after, ReplaceMode::AtomicOnly);
                                              return 1;
                                          } catch (const PlatformError &) {
                                          }
                                          try {
                                              replaceFileAtomically(win(file), c.after,
                                                                    ReplaceMode::InPlaceWhenDirectoryRefuses);
                                              return 0;
                                          } catch (const PlatformError &) {
                                              return 2;
                                          }
                                      }),
                  0)
            << c.before.constData();
        EXPECT_EQ(bytesOf(file), c.after);
        EXPECT_EQ(modeOf(file), 0666u);
    }
    EXPECT_EQ(filesIn(tmp), "Control.ini");
}

// In place, a write that cannot grow the file fails before any byte changes:
// the file is neither cut nor mixed.
TEST(ReplaceFile, InPlaceThatCannotGrowLeavesTheFileAsItWas) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/Control.ini";
    const QByteArray before = "[Screensaver.KIVO]\r\nFast=0\r\n";
    putBytes(file, before);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
    const int code = inReadOnlyDirectory(tmp.path(), [&] {
        FileSizeLimit limit(rlim_t(before.size() + 8));
        try {
            replaceFileAtomically(win(file), before + QByteArray(100, 'x'), ReplaceMode::InPlaceWhenDirectoryRefuses);
            return 1;
        } catch (const PlatformError &e) {
            return e.message().endsWith(QStringLiteral("File too large")) ? 0 : 3;
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(bytesOf(file), before);
}
