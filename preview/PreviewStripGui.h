#pragma once
// The preview strip: the composed train as a row of wagon pictures on a rail
// in the preview window (TForm10). The editor drives it; every operation works
// on the one strip of the run and reads the editor through
// compositionEditor(). Each does nothing while the preview window or the
// editor does not exist.
//
// The pictures are named "WagonPict" followed by their composition position
// counted from 1, the strip panel "PictPanel2" and its rail "RailPnl"; the
// program itself holds the pictures in composition order and never looks
// them up by name.
#include "catalogue/WagonInfo.h"
#include "preview/StripLayout.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <cstdint>
#include <vector>

class QFrame;
class QListWidget;
class QPoint;
class QWidget;

namespace kivo {

class WagonImageWidget;

// One picture of the strip and its natural size (0 x 0 when it did not load).
struct StripPicture {
    WagonImageWidget *image = nullptr;
    StripPictureSize natural;
};

// The strip state of the preview window.
struct PreviewStripState {
    QFrame *panel = nullptr;            // the strip panel in force ("PictPanel2")
    QFrame *rail = nullptr;             // its rail ("RailPnl")
    std::vector<StripPicture> pictures; // in composition order
    int StripWidth = 0;                 // sum of the displayed widths; the panel's width
    std::int64_t StripNaturalWidth = 0; // sum of the natural widths of the pictures that loaded
};

// The editor's PreviewChkBx changed (by the user or the program): switches
// the preview on or off.
void PreviewChkBxClick();
// Builds the strip anew from the composition.
void BuildPreviewStrip();
// Lays all pictures out at a zoom level (1..4).
void ZoomPreviewPicture(std::uint16_t level);
// kind 1 removes the picture at p (before the item leaves the list), kind 2
// appends the picture of item p (after it was appended), kind 3 swaps the
// pictures at p and p + 1 (before the list changes); other kinds do nothing.
void UpdatePreviewPicture(std::uint16_t p, int kind);
// Moves the picture at from to position to, the pictures between them
// closing up (before or after the list changes); nothing when either is not
// a picture of the strip or they are the same.
void MovePreviewPicture(std::uint16_t from, std::uint16_t to);
// The strip position of a picture of the strip, or of a widget inside one;
// -1 for anything else.
int previewPictureIndex(const QWidget *widget);
// Where a wagon dropped at globalPos on the preview window's view would go
// in the composition (0 .. the number of pictures), with the x of that place
// in the view's canvas; -1 when the view does not show there.
int previewInsertionIndex(QPoint globalPos, int *canvasX);
// Empties the strip.
void ClearPreviewStrip();
// Centres the strip in the view or hands it to the scroll bar.
void PlacePreviewStrip();
// Keeps the view 95 pixels high inside.
void KeepPreviewHeight();

// The picture name of a composition position counted from 1:
// prefix followed by the position in decimal.
QByteArray stripPictureName(const char *prefix, int position);

// The positions of the available list's texts for a whole composition:
// find() gives, for every text, what FindExactItem gives (the first item
// equal to it, case counted; -1 when none), in constant time, so that a
// train of hundreds of items is not looked up in a list of thousands one
// item at a time.
class ExactItemIndex {
  public:
    explicit ExactItemIndex(const QList<QByteArray> &items);
    int find(const QByteArray &text) const { return index_.value(text, -1); }

  private:
    QHash<QByteArray, int> index_;
};

// The ExactItemIndex of a list's texts as they stand. It is made once and
// kept while the list's items stay as they are (no item added, removed,
// moved, sorted or changed, the list not destroyed), so that building the
// strip again and again for one catalogue does not convert and index all
// its texts each time. The copy given shares the kept one.
ExactItemIndex keptItemIndex(QListWidget *list);

// Loads the picture of catalogue position catalogueRow (the position of a
// composition item's text in the available list, -1 when absent) into image
// with LoadWagonPicture. A picture in a foreign format, or one that cannot be
// read, counts as one that does not load: hidden, size 0. Gives whether it
// loaded.
bool loadCompositionPicture(WagonImageWidget *image, int catalogueRow, WagonInfo &info);

} // namespace kivo
