// The full yardstick of the start-up benchmark: a plain Qt Widgets program
// with the main window's controls, at their places, with their English
// texts, the font the program uses and a picture of the main window's
// size, and nothing else: no settings, no language file, no other windows.
// What the program needs beyond this is its own start-up work.
#include "platform/FirstFrameGui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace {
template <class W> W *place(W *w, int left, int top, int width, int height) {
    w->setGeometry(left, top, width, height);
    return w;
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    QApplication::setFont(font);

    QWidget w;
    w.setFixedSize(498, 322);
    w.setWindowTitle(QStringLiteral("About..."));
    QImage picture(318, 323, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(255, 255, 255), qRgb(200, 40, 40)});
    picture.fill(1);
    place(new QLabel(&w), 0, 0, 318, 323)->setPixmap(QPixmap::fromImage(picture));
    place(new QCheckBox(QStringLiteral("New &season every two days"), &w), 208, 10, 159, 15);
    place(new QCheckBox(QStringLiteral("Catenar&y"), &w), 208, 25, 159, 15);
    place(new QCheckBox(QStringLiteral("&Fast Computer"), &w), 208, 40, 159, 15);
    place(new QCheckBox(QStringLiteral("&KIVO2 priority"), &w), 208, 55, 159, 15);
    place(new QPushButton(QStringLiteral("&Compose Trains"), &w), 368, 8, 121, 33);
    place(new QPushButton(QStringLiteral("About the &Trains"), &w), 368, 48, 121, 33);
    place(new QPushButton(QStringLiteral("About Talvek"), &w), 368, 88, 121, 33);
    place(new QPushButton(QStringLiteral("About Brenmark"), &w), 368, 128, 121, 33);
    place(new QPushButton(QStringLiteral("&OK"), &w), 368, 168, 121, 33)->setDefault(true);
    place(new QLabel(QStringLiteral("Interface for WindowsXP with NTFS"), &w), 318, 246, 171, 13);
    auto *languages = place(new QComboBox(&w), 418, 267, 71, 21);
    languages->addItems({QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Nederlands")});
    languages->setToolTip(QStringLiteral("A description how other languages\ncan be added to the program is in\n"
                                         "section \"Languages\" of the Help"));
    place(new QPushButton(QStringLiteral("About"), &w), 338, 294, 71, 18);
    place(new QPushButton(QStringLiteral("&Help"), &w), 418, 294, 71, 18);

    kivo::QuitAtFirstFrame::installIfAsked(&w);
    w.show();
    return app.exec();
}
