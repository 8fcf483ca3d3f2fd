#pragma once
// Keeps a control's text whole. The windows are laid out for the narrow
// Windows dialog font, and translations are longer than the English texts:
// where a text needs more room than its control has, the control first grows
// into the free room beside it, and if that is not enough, its font is
// condensed (narrower letters of the same family and height) until the text
// fits. A text that fits leaves the control as it is.
class QRect;
class QWidget;

namespace kivo {

// Which edge of the control stays where it is when the control grows.
enum class GrowFrom { Left, Right };

// layout is the control's place as the window lays it out; freeLeft and
// freeRight bound the room it may take (in its parent's coordinates,
// freeRight the last pixel column): a control that keeps its left edge grows
// up to freeRight, one that keeps its right edge down to freeLeft. The
// control starts from its layout place and its parent's font each time, so a
// text that fits after a language change is shown as laid out.
void fitText(QWidget *control, const QRect &layout, int freeLeft, int freeRight, GrowFrom anchor = GrowFrom::Left);

} // namespace kivo
