/*
 * Finds the Windows directory as native path bytes, trying sources in turn: an environment
 * variable, a remembered directory, then a Wine prefix's registry file. The registry route passes
 * text through a small line parser, and the drive path it yields is mapped through the prefix's
 * dosdevices links. Remembering a directory writes one absolute path and a line feed, and the
 * reader accepts just that form, so both sides must change together. Failures along the way give
 * an empty result. The operating system version is worked out separately, from defaults and an
 * override.
 */
#include "platform/SystemRoot.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace kivo {
namespace {

QByteArray trimmed(const QByteArray &line) { return line.trimmed(); }

// Unescapes the value of a registry string: \\ -> \, \" -> ".
QByteArray unescape(const QByteArray &v) {
    QByteArray out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        // A backslash in last place has nothing to escape and is kept as it is.
        if (v[i] == '\\' && i + 1 < v.size())
            ++i;
        out.append(v[i]);
    }
    return out;
}

// The text of a quoted registry string starting at pos (at the opening quote).
QByteArray quotedAt(const QByteArray &line, qsizetype pos) {
    QByteArray out;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        // Escape pairs are copied whole so that \" does not end the string; unescape() resolves
        // them afterwards. Without a closing quote the rest of the line is taken.
        if (line[i] == '\\' && i + 1 < line.size()) {
            out.append(line[i]);
            out.append(line[++i]);
            continue;
        }
        if (line[i] == '"')
            break;
        out.append(line[i]);
    }
    return unescape(out);
}

} // namespace

QByteArray systemRootFromRegistry(const QByteArray &systemReg) {
    // The key as the file spells it, with each backslash doubled, in lower case to match the
    // lowered header below.
    const QByteArray wanted = "[software\\\\microsoft\\\\windows nt\\\\currentversion]";
    bool inKey = false;
    for (const QByteArray &raw : systemReg.split('\n')) {
        const QByteArray line = trimmed(raw);
        if (line.startsWith('[')) {
            const qsizetype end = line.indexOf(']');
            // Cutting after the "]" drops the time stamp that Wine writes behind a key's name.
            inKey = end > 0 && line.left(end + 1).toLower() == wanted;
            continue;
        }
        if (!inKey || !line.startsWith('"'))
            continue;
        const QByteArray name = quotedAt(line, 0);
        if (name.toLower() != "systemroot")
            continue;
        qsizetype eq = line.indexOf("\"=", 1);
        if (eq < 0)
            return {};
        // In "SystemRoot"=str(2):"C:\\windows" the closing quote of the name is at 11, so v is 13,
        // and 20 once the seven bytes of the type prefix are skipped.
        qsizetype v = eq + 2;
        if (line.mid(v, 7) == "str(2):")
            v += 7;
        if (v >= line.size() || line[v] != '"')
            return {};
        return quotedAt(line, v);
    }
    return {};
}

QString mapWineDrivePath(const QString &prefix, const QByteArray &windowsPath) {
    if (windowsPath.size() < 2 || windowsPath[1] != ':')
        return {};
    const QString drive = QString(QChar(windowsPath[0])).toLower() + QLatin1Char(':');
    const QFileInfo link(prefix + QLatin1String("/dosdevices/") + drive);
    if (!link.exists())
        return {};
    QString base = link.canonicalFilePath();
    if (base.isEmpty())
        return {};
    QByteArray rest = windowsPath.mid(2);
    // "C:windows" gets a backslash put in front of the rest, so it is read from the drive's root
    // like "C:\windows".
    return nativePath(QFile::encodeName(base) + (rest.startsWith('\\') || rest.startsWith('/') ? rest : "\\" + rest));
}

QString rememberedDirectoryFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/Kivo_Vovo/windows-directory");
}

namespace {

// The path the file holds, or empty.
QByteArray rememberedPath() {
    QFile f(rememberedDirectoryFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The read is bounded; a longer file loses its final line feed here and is refused below.
    QByteArray path = f.read(64 * 1024);
    if (!path.endsWith('\n'))
        return {}; // cut short or not ours
    path.chop(1);
    return path.contains('\n') || path.contains('\0') ? QByteArray() : path;
}

// The absolute form of a path, cleaned of "." and ".." as QDir::cleanPath
// does, on its bytes: a name that is not UTF-8 keeps them.
QByteArray absoluteBytes(const QByteArray &path) {
    const QByteArray full = path.startsWith('/') ? path : QFile::encodeName(QDir::currentPath()) + '/' + path;
    QList<QByteArray> parts;
    for (const QByteArray &part : full.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        // Resolved on the text alone, without following links: "/a/b/../win" becomes "/a/win", and
        // ".." at the root stays there.
        if (part == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return '/' + parts.join('/');
}

} // namespace

QByteArray rememberedWindowsDirectory() {
    const QByteArray path = rememberedPath();
    // Tested by its bytes: a name that is not UTF-8 stays the one on disk.
    struct stat st;
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    return path;
}

bool rememberWindowsDirectory(const QByteArray &dir) {
    // rememberedPath() would refuse a path holding either byte, so it is not written.
    if (dir.isEmpty() || dir.contains('\n') || dir.contains('\0'))
        return false;
    const QByteArray absolute = absoluteBytes(dir);
    // Compared with the path as stored, whether or not that directory still exists.
    if (rememberedPath() == absolute)
        return true;
    const QString file = rememberedDirectoryFile();
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(absolute + '\n');
    // The old file is replaced only here, and commit() also fails if the write before it did.
    return out.commit();
}

QByteArray windowsDirectory() {
    // The bytes as the environment holds them: a folder name in any script
    // stays the file system's own.
    if (qEnvironmentVariableIsSet("KIVO_SYSTEMROOT"))
        return qgetenv("KIVO_SYSTEMROOT");
    if (const QByteArray remembered = rememberedWindowsDirectory(); !remembered.isEmpty())
        return remembered;
    QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty())
        prefix = QDir::homePath() + QLatin1String("/.wine");
    QFile reg(prefix + QLatin1String("/system.reg"));
    if (!reg.open(QIODevice::ReadOnly))
        return {};
    const QByteArray value = systemRootFromRegistry(reg.readAll());
    if (value.isEmpty())
        return {};
    const QString native = mapWineDrivePath(prefix, value);
    return native.isEmpty() ? QByteArray() : QFile::encodeName(native);
}

OsVersion osVersion() {
    OsVersion v;
    const QByteArray over = qgetenv("KIVO_OS_VERSION");
    if (!over.isEmpty()) {
        // "1.4" gives platform 1, major 4; "1" keeps major 6, and "x.5" keeps platform 2 with
        // major 5, since each part that is no number leaves its default.
        const QList<QByteArray> parts = over.split('.');
        bool ok = false;
        const uint p = parts.value(0).toUInt(&ok);
        if (ok)
            v.platformId = p;
        const uint m = parts.value(1).toUInt(&ok);
        if (ok)
            v.major = m;
    }
    return v;
}

} // namespace kivo
