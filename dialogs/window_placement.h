#pragma once
// Where the program's boxes and small windows open: centred over what owns them (a box without
// owner over the program's active window), or over the screen when there is none, and kept whole
// on that screen. Every box and the progress windows go through here, so none opens in a corner
// or over another window than its neighbours.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace svk::ui {

// Top-left corner of a window frame of `frameSize` centred over `area`, then moved inside `screen`
// as far as it fits there (a frame larger than the screen keeps its top-left corner on it).
QPoint centredPosition(const QRect& area, const QSize& frameSize, const QRect& screen);

// The screen rectangle a window centres over: `over` (a window's frame, or a widget's own area
// inside its window, a page say) while it is visible; otherwise the available area of the screen
// under the mouse pointer.
QRect placementArea(const QWidget* over);

// Moves the top-level `window` so that its frame is centred over `over` (null: the screen) and
// whole on that screen. Call it before the window is shown, once its size is final. The size of
// a frame the window manager has not drawn yet is taken from the owner's window.
void centreWindowOver(QWidget* window, const QWidget* over);

// Where every message, question and wait box opens: centred over its owner's window; a box no
// window owns (a running job's messages, say) over the program's active window, so that it
// appears where the user is working, or while none is active over its largest visible window;
// the screen when the program shows none.
void centreBoxOver(QWidget* box, const QWidget* owner);

}  // namespace svk::ui
