#pragma once
// The titled frame around a box's text: an etched rectangle whose top line runs through the middle
// of the title, as dialog group boxes are drawn (the title is left out when empty).
#include <QGroupBox>

namespace svk::ui {

class CBoxFrame : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace svk::ui
