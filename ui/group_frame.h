#pragma once
// A group frame as dialog templates expect it: an etched rectangle whose top line runs through the
// middle of the title (left out when empty), drawn within the control's rectangle; the controls
// placed inside by the template keep their positions. Used by the builder and the common boxes.
#include <QGroupBox>

namespace svk::ui {

class CGroupFrame : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace svk::ui
