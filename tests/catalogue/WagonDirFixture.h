#pragma once
// A throw-away installation with an empty WagonDir, made the program-wide one
// for the lifetime of a test.
#include "../support/FreshKivo.h"
#include "platform/Ansi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kivo::test {

class WagonDirFixture {
  public:
    // windowsDir: a folder inside the temporary one that holds the
    // installation (a name in any script); the temporary folder itself when
    // empty.
    explicit WagonDirFixture(const QString &windowsDir = QString()) {
        root = windowsDir.isEmpty() ? tmp.path() : tmp.path() + "/" + windowsDir;
        QDir(root).mkpath("Kivo/Trains");
        fresh.list.start.SystemRootDir = QFile::encodeName(root);
        fresh.list.start.DataDir = fresh.list.start.SystemRootDir + "\\Kivo";
        fresh.list.FileListBox2.Directory = fresh.list.WagonDir();
        fresh.list.FileListBox2.Mask = "*.wgn";
    }

    QString native(const QString &name) const { return root + "/Kivo/Trains/" + name; }

    void write(const QString &name, const QByteArray &bytes) const {
        QFile f(native(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(bytes);
    }
    // A picture file; its content does not matter to the readers here.
    void picture(const QString &name) const { write(name, "BM"); }

    KivoList &k() { return fresh.list; }

    QTemporaryDir tmp;
    QString root;
    FreshKivo fresh;
};

} // namespace kivo::test
