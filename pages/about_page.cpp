#include "pages/about_page.h"

#include "resources/templates/about_page_template.h"

namespace svk {

CWindowHelpAbout::CWindowHelpAbout(QWidget* parent)
    : CPageWindow(parent, ui::about_page::kDialogId, QSize(kMinimumWidth, kMinimumHeight)) {}

}  // namespace svk
