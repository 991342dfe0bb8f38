#include "dialogs/box_text_area.h"

#include <QPainter>
#include <QTextLayout>

namespace svk::ui {

namespace {

// "\r\n" and "\n" become line separators, which the layout breaks at.
QString withLineSeparators(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// Lays the text out at the width, calling visit(line) for each line; returns the line count.
template <class Visit>
int layOut(QTextLayout& layout, int width, Visit visit) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        visit(line);
        ++lines;
    }
    layout.endLayout();
    return std::max(lines, 1);
}

}  // namespace

CBoxTextArea::CBoxTextArea(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CBoxTextArea::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // It paints the text itself: screen readers get it as the area's name.
    setAccessibleName(text);
    update();
}

void CBoxTextArea::setCentered(bool centered) {
    if (centered == centered_) return;
    centered_ = centered;
    update();
}

int CBoxTextArea::lineCount(int width) const {
    QTextLayout layout(withLineSeparators(text_), font());
    return layOut(layout, width, [](QTextLine&) {});
}

void CBoxTextArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);  // explicitly black: the box's text is never greyed
    QTextLayout layout(withLineSeparators(text_), font());
    qreal y = 0;
    layOut(layout, width(), [&](QTextLine& line) {
        const qreal x = centered_ ? (width() - line.naturalTextWidth()) / 2 : 0;
        line.setPosition(QPointF(x, y));
        y += line.height();
    });
    layout.draw(&painter, QPointF(0, 0));
}

}  // namespace svk::ui
