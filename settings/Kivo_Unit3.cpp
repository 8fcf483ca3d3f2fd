/*
 * Fills the black box's panel with a logo above seven centred text lines, and keeps the box
 * registered in forms().Form3 while it exists. The logo label starts empty and gets its picture in
 * loadPictures, which the base class calls from its show event.
 */
#include "settings/Kivo_Unit3.h"

#include "catalogue/Forms.h"
#include "resources/Artwork.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace kivo {

TForm3::TForm3(QWidget *parent) : BlackAboutBoxWidget(QStringLiteral("Brenmark"), QSize(330, 198), parent) {
    setObjectName(QStringLiteral("Form3"));
    forms().Form3 = this;

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);

    auto *lines = new QVBoxLayout(Panel1);
    lines->setContentsMargins(8, 6, 8, 6);
    lines->setSpacing(2);
    lines->addWidget(Image1);
    lines->addSpacing(8);
    lines->addWidget(whiteLine(QStringLiteral("Label1"), QStringLiteral("Brenmark Rail"), 15, true));
    lines->addWidget(whiteLine(QStringLiteral("Label2"), QStringLiteral("Regional trains and railway holidays")));
    lines->addSpacing(8);
    lines->addWidget(whiteLine(QStringLiteral("Label3"), QStringLiteral("Stationsplein 14, 4821 KV Ostervell")));
    lines->addWidget(whiteLine(QStringLiteral("Label4"), QStringLiteral("Web: www.brenmark.example")));
    lines->addWidget(whiteLine(QStringLiteral("Label5"), QStringLiteral("E-mail: info@brenmark.example")));
    lines->addWidget(whiteLine(QStringLiteral("Label6"), QStringLiteral("Phone: +00 41 555 0142")));
    lines->addWidget(whiteLine(QStringLiteral("Label7"), QStringLiteral("Fax: +00 41 555 0143")));
    lines->addStretch(1);
    // The labels are found by the names given to whiteLine and used without a null check, so
    // Label1 to Label7 must all exist under Panel1 and match the loop's bound.
    for (int i = 1; i <= 7; ++i)
        Panel1->findChild<QLabel *>(QStringLiteral("Label%1").arg(i))->setAlignment(Qt::AlignHCenter);
}

void TForm3::loadPictures() { Image1->setPixmap(QPixmap::fromImage(sponsorLogo())); }

TForm3::~TForm3() {
    // Another TForm3 may have registered itself since; its entry must stay.
    if (forms().Form3 == this)
        forms().Form3 = nullptr;
}

} // namespace kivo
