/*
 * Paints the group frame by hand: an etched rectangle whose top edge sits half a text line down,
 * then the title drawn over that edge on a patch of window colour.
 */
#include "ui/group_frame.h"

#include <QPainter>

namespace svk::ui {

void CGroupFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int top = metrics.height() / 2;
    // drawRect covers one pixel past the width, and the highlight is drawn one pixel further, so
    // at width 100 the highlight ends on pixel 99, the last one.
    const QRect frame(0, top, width() - 2, height() - top - 2);
    // Etched: a shadow rectangle with a highlight rectangle one pixel lower right.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame);
    if (title().isEmpty()) return;
    const int textWidth = metrics.horizontalAdvance(title());
    const QRect titleRect(8, 0, textWidth + 4, metrics.height());
    painter.fillRect(titleRect, palette().color(QPalette::Window));
    painter.setPen(Qt::black);
    painter.drawText(titleRect, Qt::AlignCenter, title());
}

}  // namespace svk::ui
