#pragma once
// The facts of one wagon, a plain value copied whole between the catalogue,
// the readers and the windows. Texts are Windows-1252 bytes, cut to their
// maximum length without a message.
#include <QByteArray>

namespace kivo {

struct WagonInfo {
    static constexpr int kNameMax = 50;
    static constexpr int kBitmapMax = 12;
    static constexpr int kFileNameMax = 255;
    static constexpr int kPictureFactsMax = 20;

    QByteArray Name;         // the NAAM= value
    QByteArray Bitmap;       // the BITMAP= value: the picture's file name in WagonDir
    QByteArray FileName;     // the wagon file's own name, with its extension
    QByteArray PictureFacts; // "W x H x D bpp" of the loaded picture; empty in the catalogue
    bool Locomotief = false;
    bool Passagier = false;
    bool Goederen = false;
    bool DontShow = false;

    bool operator==(const WagonInfo &) const = default;
};

struct WagonRecord {
    static constexpr int kSortKeyMax = 255;
    QByteArray SortKey;
    WagonInfo Info;
};

} // namespace kivo
