#include "preview/PreviewStripGui.h"

// Placeholder bodies until the strip is built: the editor can call every
// operation already, and nothing happens.
namespace kivo {

void PreviewChkBxClick() {}
void BuildPreviewStrip() {}
void ZoomPreviewPicture(std::uint16_t) {}
void UpdatePreviewPicture(std::uint16_t, int) {}
void ClearPreviewStrip() {}
void PlacePreviewStrip() {}
void KeepPreviewHeight() {}

} // namespace kivo
