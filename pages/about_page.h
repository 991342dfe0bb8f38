#pragma once
// CWindowHelpAbout: the About page (dialog 130): the program's name and version in a read-only
// box, and the logo drawn below it (its blue background is transparent).
#include <QPixmap>

#include "pages/page_window.h"

namespace svk {

class CWindowHelpAbout : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 500;
    static constexpr int kMinimumHeight = 450;
    // Where the logo is drawn, in pixels of the page.
    static constexpr QPoint kLogoPosition{40, 180};

    explicit CWindowHelpAbout(QWidget* parent);

    // "Silvervaultkeeperstudio 3.0": the name, a blank and the version.
    static std::string nameAndVersion();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap logo_;
};

}  // namespace svk
