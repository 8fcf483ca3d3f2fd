#pragma once
// Placing top-level windows with the frame that the window manager draws
// around them. On X11 that frame exists only after the window manager has
// taken the window over, so a window placed from its outer size before its
// first showing would be placed by its client area alone and hang over the
// edge of the screen by the frame's height. These functions use the frame
// that the window manager announces for windows of this display before the
// window is shown, and the window's own frame once it has one, and place
// the window again when the two differ.
#include <QMargins>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace kivo {

// The frame around window in its logical pixels: its own once the window
// manager has given it one, before that the frame that the window manager
// gives the windows of this display. None for frameless windows, without a
// window manager, and on platforms that draw no frames.
QMargins windowFrame(const QWidget *window);

// Whether windows get their frames from a window manager that makes them
// known only after a window's first showing (X11).
bool framesComeLate();

// Starts asking the window manager, on a thread of its own, for the frame
// that it gives the windows of this display, so that the answer is there
// when the first window is placed instead of being awaited then. Does
// nothing off X11 or once the frame is known or asked for.
void askForFramesEarly();

// The window's size and rectangle with that frame.
QSize outerSize(const QWidget *window);
QRect outerGeometry(const QWidget *window);

// The available area (the screen less panels and docks) of the screen that
// the window is on, or of the primary screen.
QRect availableArea(const QWidget *window);

// Where a window of outer size outer ends up when it is moved as little as
// possible from topLeft so that it lies inside area; a window larger than
// the area keeps to its top and left edges.
QPoint insideArea(QPoint topLeft, QSize outer, const QRect &area);

// Puts the top-left corner of window's frame at topLeft. Before the window
// manager has framed the window, Qt would put the client area there; the
// window then goes where the frame that it will get leaves room for.
void moveFrameTo(QWidget *window, QPoint topLeft);

// Moves window (by its frame's top-left corner) so that it lies wholly
// inside its screen's available area with its frame.
void moveInside(QWidget *window);

// From now on: each time that the window's frame turns out other than the
// one that its last placement assumed (when the window manager has framed
// it, or changes its frame), runs place again when one is given, then keeps
// the window inside the available area. A second call replaces place.
void keepPlacedWithFrame(QWidget *window, std::function<void()> place = {});

// Keeps every other top-level window (message boxes, the standard dialogs)
// inside the available area with its frame from its first showing on.
void keepAllWindowsInside();

} // namespace kivo
