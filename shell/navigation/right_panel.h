#pragma once
// CWindowRightPanel: the parent of every work page. It holds no state of its own; whenever it is
// resized, the visible page is made to fill it again, so the main window only places the panel.
#include <QWidget>

namespace svk {

class CWindowRightPanel : public QWidget {
    Q_OBJECT
public:
    explicit CWindowRightPanel(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace svk
