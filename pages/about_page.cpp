/*
 * Builds the About page from its dialog template and writes the name and version into its box at
 * construction. It draws the logo pixmap over the page after the base painting.
 */
#include "pages/about_page.h"

#include <QPainter>

#include "resources/templates/about_page_template.h"
#include "ui/image_resources.h"
#include "update/product_version.h"

namespace svk {

CWindowHelpAbout::CWindowHelpAbout(QWidget* parent)
    : CPageWindow(parent, ui::about_page::kDialogId, QSize(kMinimumWidth, kMinimumHeight)),
      logo_(ui::bitmapById(ui::kBitmapLogo)) {
    ui::writeText(this, ui::about_page::kNameVersionBox, nameAndVersion());
}

std::string CWindowHelpAbout::nameAndVersion() {
    return std::string(kProductName) + " " + std::to_string(kProductVersion.major) + "." +
           std::to_string(kProductVersion.minor);
}

void CWindowHelpAbout::paintEvent(QPaintEvent* event) {
    // The base paints first so the logo lands on top.
    CPageWindow::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(kLogoPosition, logo_);
}

}  // namespace svk
