/*
 * Fills the black box's panel with a logo, eight centred text lines and a bottom row that pairs a
 * second picture with a note, and keeps the box registered in forms().Form4 while it exists. Both
 * picture labels start empty and are filled in loadPictures, which the base class calls from its
 * show event.
 */
#include "settings/Kivo_Unit4.h"

#include "catalogue/Forms.h"
#include "resources/Artwork.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace kivo {

TForm4::TForm4(QWidget *parent) : BlackAboutBoxWidget(QStringLiteral("Talvek"), QSize(360, 276), parent) {
    setObjectName(QStringLiteral("Form4"));
    forms().Form4 = this;

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);

    Image2 = new QLabel(Panel1);
    Image2->setObjectName(QStringLiteral("Image2"));

    auto *lines = new QVBoxLayout(Panel1);
    lines->setContentsMargins(8, 6, 8, 6);
    lines->setSpacing(2);
    lines->addWidget(Image1);
    lines->addSpacing(6);
    lines->addWidget(whiteLine(QStringLiteral("Label1"), QStringLiteral("Talvek Software"), 15, true));
    lines->addWidget(whiteLine(QStringLiteral("Label2"), QStringLiteral("Games and animated screen savers")));
    lines->addWidget(whiteLine(QStringLiteral("Label3"), QStringLiteral("Games: Harbour Pilot, Marble Valley")));
    lines->addWidget(
        whiteLine(QStringLiteral("Label4"), QStringLiteral("Screen savers: KIVO, Deep Reef, Starlit Orchard")));
    lines->addSpacing(8);
    lines->addWidget(whiteLine(QStringLiteral("Label5"), QStringLiteral("Havenkade 3, 9714 BT Brightwater")));
    lines->addWidget(whiteLine(QStringLiteral("Label6"), QStringLiteral("Phone: +00 50 555 0187")));
    lines->addWidget(whiteLine(QStringLiteral("Label7"), QStringLiteral("Web: www.talvek.example")));
    lines->addWidget(whiteLine(QStringLiteral("Label8"), QStringLiteral("E-mail: support@talvek.example")));
    // Runs before Label9 is created, so that note keeps its default left alignment beside the
    // picture. Label1 to Label8 must exist by now, since the lookup result is used unchecked.
    for (int i = 1; i <= 8; ++i)
        Panel1->findChild<QLabel *>(QStringLiteral("Label%1").arg(i))->setAlignment(Qt::AlignHCenter);
    lines->addSpacing(10);

    auto *toolkit = new QHBoxLayout;
    toolkit->setSpacing(10);
    // Together with the stretch added after the note, this centres the picture and the note as a
    // pair.
    toolkit->addStretch(1);
    toolkit->addWidget(Image2);
    QLabel *madeWith = whiteLine(QStringLiteral("Label9"),
                                 QStringLiteral("This screen saver was made with\nTalvek Motion Kit, our own\n"
                                                "animation toolkit."),
                                 11);
    toolkit->addWidget(madeWith);
    toolkit->addStretch(1);
    // The row is created without a parent; addLayout makes it a child of the column, which then
    // owns it.
    lines->addLayout(toolkit);
    lines->addStretch(1);
}

void TForm4::loadPictures() {
    Image1->setPixmap(QPixmap::fromImage(makerLogo()));
    Image2->setPixmap(QPixmap::fromImage(toolkitLogo()));
}

TForm4::~TForm4() {
    // Clears the entry only while it still points to this box, so a TForm4 registered later is
    // kept.
    if (forms().Form4 == this)
        forms().Form4 = nullptr;
}

} // namespace kivo
