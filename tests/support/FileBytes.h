#pragma once
// The bytes and the permission bits of a file, for tests that write a file
// and look at what is on disk afterwards.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kivo::test {

// Writes content to the file, which it creates or empties first.
inline void putBytes(const QString &native, const QByteArray &content) {
    QFile f(native);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << native.toStdString();
    ASSERT_EQ(f.write(content), content.size());
}

// The whole content of the file, or "<missing>" when it cannot be read.
inline QByteArray bytesOf(const QString &native) {
    QFile f(native);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The permission bits of the file (set-id and sticky bits included).
inline mode_t modeOf(const QString &native) {
    struct stat st {};
    ::stat(QFile::encodeName(native).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace kivo::test
