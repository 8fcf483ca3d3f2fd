#pragma once
// The preview strip: the composed train as a row of wagon pictures on a rail
// in the preview window (TForm10). The editor drives it; every operation works
// on the one strip of the run and reads the editor through
// compositionEditor(). Each does nothing while the preview window or the
// editor does not exist.
#include <cstdint>

namespace kivo {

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
// Empties the strip.
void ClearPreviewStrip();
// Centres the strip in the view or hands it to the scroll bar.
void PlacePreviewStrip();
// Keeps the view 95 pixels high inside.
void KeepPreviewHeight();

} // namespace kivo
