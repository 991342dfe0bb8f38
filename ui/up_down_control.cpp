/*
 * A pair of auto-repeating arrow buttons that step an integer held as text in a separate line
 * edit, the buddy. The control keeps no number of its own: value() parses and clamps the buddy's
 * text on every call. setValue() writes the number back and emits valueChanged only when the text
 * actually changes. Arrow clicks, and Up/Down keys caught by an event filter on the buddy, both go
 * through step().
 */
#include "ui/up_down_control.h"

#include <QKeyEvent>
#include <QToolButton>
#include <algorithm>

namespace svk::ui {

CUpDownControl::CUpDownControl(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    for (QToolButton* button : {up_, down_}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    setFocusPolicy(Qt::NoFocus);
}

void CUpDownControl::setBuddy(QLineEdit* buddy) {
    // The filter moves with the buddy, so a previous edit no longer steps this control.
    if (buddy_ != nullptr) buddy_->removeEventFilter(this);
    buddy_ = buddy;
    if (buddy_ != nullptr) buddy_->installEventFilter(this);
}

void CUpDownControl::setRange(int minimum, int maximum) {
    minimum_ = std::min(minimum, maximum);
    maximum_ = std::max(minimum, maximum);
}

int CUpDownControl::value() const {
    if (buddy_ == nullptr) return minimum_;
    bool ok = false;
    const int number = buddy_->text().trimmed().toInt(&ok);
    // Unparsable text counts as the minimum: with range 0..100, "abc" gives 0 and "250" gives 100.
    return std::clamp(ok ? number : minimum_, minimum_, maximum_);
}

void CUpDownControl::setValue(int value) {
    if (buddy_ == nullptr) return;
    const QString text = QString::number(std::clamp(value, minimum_, maximum_));
    if (buddy_->text() == text) return;
    buddy_->setText(text);
    emit valueChanged(text.toInt());
}

void CUpDownControl::step(int delta) {
    if (!isEnabled()) return;
    setValue(value() + delta);
}

bool CUpDownControl::eventFilter(QObject* watched, QEvent* event) {
    // The type first: while the buddy is being destroyed it is no QLineEdit any more.
    if (event->type() == QEvent::KeyPress && watched == buddy_ && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CUpDownControl::resizeEvent(QResizeEvent*) {
    // An odd height gives the extra pixel to the lower arrow, so height 21 makes 10 and 11.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

}  // namespace svk::ui
