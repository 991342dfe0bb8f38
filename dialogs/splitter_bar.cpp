/*
 * Draws a draggable splitter bar and, during a drag, an overlay mark at the prospective drop
 * position. A press records the bar's centre as both the start and the current position. Each move
 * maps the mouse into the parent's coordinates, clamps it to the range and repositions the mark. A
 * release removes the mark, sends the signed distance to the owner and shifts the bar by that
 * amount. The mark is a sibling widget created on its first show and deleted on release, so it
 * exists only during a drag.
 */
#include "dialogs/splitter_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include "resources/window_messages.h"
#include "ui/dialog_builder.h"
#include "ui/window_message_event.h"

namespace svk::ui {

namespace {

// Two solid one-pixel lines in light grey, one on each side of the drop position; the pixel
// between them stays clear. Lies over the window, never takes the mouse.
class TrackingMark : public QWidget {
public:
    TrackingMark(QWidget* window, int orientation) : QWidget(window), orientation_(orientation) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // With no system background, only the two painted lines cover the window and the middle
        // pixel shows what lies beneath.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor grey(200, 200, 200);
        if (orientation_ == CSplitterBar::kVertical) {
            // The mark is three pixels across: pixels 0 and 2 are painted and pixel 1 is left
            // clear.
            painter.fillRect(0, 0, 1, height(), grey);
            painter.fillRect(2, 0, 1, height(), grey);
        } else {
            painter.fillRect(0, 0, width(), 1, grey);
            painter.fillRect(0, 2, width(), 1, grey);
        }
    }

private:
    int orientation_;
};

}  // namespace

CSplitterBar::CSplitterBar(const QRect& rect, QWidget* parent, int id) : QWidget(parent) {
    setControlId(this, id);
    setGeometry(rect);
    // For example, a 4×300 rectangle is narrower than it is high, so the bar is vertical and is
    // dragged left and right.
    SetOrientation(rect.width() < rect.height() ? kVertical : kHorizontal);
    // Minimum and maximum both start at the centre, so until SetRange every drag is clamped to its
    // start and the distance sent is zero.
    minimum_ = maximum_ = centre();
}

int CSplitterBar::SetOrientation(int orientation) {
    const int previous = orientation_;
    orientation_ = orientation;
    setCursor(orientation_ == kVertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    return previous;
}

void CSplitterBar::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

int CSplitterBar::centre() const {
    const QRect r = geometry();
    // A vertical bar at x 100 with width 4 has its centre at 102.
    return orientation_ == kVertical ? r.left() + r.width() / 2 : r.top() + r.height() / 2;
}

void CSplitterBar::AdjustPaneEdge(QWidget* window, int delta, int edge) {
    if (window == nullptr) return;
    QRect r = window->geometry();
    // An edge other than 1 or 2 leaves the geometry unchanged but still repaints.
    if (edge == 1) r.setRight(r.right() + delta);
    if (edge == 2) r.setLeft(r.left() + delta);
    window->setGeometry(r);
    window->update();
}

void CSplitterBar::paintEvent(QPaintEvent*) {
    // A sunken line along the edges: shadow at top and left, highlight at bottom and right.
    QPainter painter(this);
    const int r = width() - 1;
    const int b = height() - 1;
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, r, 0);
    painter.drawLine(0, 0, 0, b);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, b, r, b);
    painter.drawLine(r, 0, r, b);
}

void CSplitterBar::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;  // Qt keeps sending this bar the mouse until the button is released
    start_ = position_ = centre();
    showMark();
}

void CSplitterBar::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && parentWidget() != nullptr) {
        // Event positions are relative to the bar; mapping them to the parent makes them
        // comparable with the range and the bar's geometry.
        const QPoint point = mapTo(parentWidget(), event->position().toPoint());
        int coordinate = orientation_ == kVertical ? point.x() : point.y();
        // The minimum is applied first and the maximum last, so with a maximum below the minimum
        // every position becomes the maximum.
        if (coordinate < minimum_) coordinate = minimum_;
        if (coordinate > maximum_) coordinate = maximum_;
        position_ = coordinate;
        showMark();
    }
    QWidget::mouseMoveEvent(event);
}

void CSplitterBar::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        removeMark();
        dragging_ = false;
        // owner_ is a QPointer, so a destroyed owner reads as null and the parent is used instead.
        QObject* owner = owner_ != nullptr ? owner_.data() : parentWidget();
        if (owner != nullptr) {
            const int distance = position_ - start_;
            // Example: a drag that starts at 102 and drops at 130 sends 28, and the bar then moves
            // 28 pixels right. The bar moves only after the message has been sent.
            sendWindowMessage(owner, WM_SPLITTER_MOVED, 0, distance);
            move(orientation_ == kVertical ? pos() + QPoint(distance, 0) : pos() + QPoint(0, distance));
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void CSplitterBar::showMark() {
    QWidget* parent = parentWidget();
    if (parent == nullptr) return;
    if (mark_ == nullptr) mark_ = new TrackingMark(parent, orientation_);
    const QRect bar = geometry();
    // The geometry starts one pixel before the position, so the clear middle pixel lies exactly on
    // the drop position.
    if (orientation_ == kVertical)
        mark_->setGeometry(position_ - 1, bar.top(), 3, bar.height());
    else
        mark_->setGeometry(bar.left(), position_ - 1, bar.width(), 3);
    // Raised on each update so it stays above sibling widgets.
    mark_->raise();
    mark_->show();
}

void CSplitterBar::removeMark() {
    delete mark_;
    mark_ = nullptr;
}

}  // namespace svk::ui
