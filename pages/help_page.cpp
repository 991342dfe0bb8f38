#include "pages/help_page.h"

#include "resources/templates/help_page_template.h"

namespace svk {

CWindowHelp::CWindowHelp(QWidget* parent)
    : CPageWindow(parent, ui::help_page::kDialogId, QSize(kMinimumWidth, kMinimumHeight)) {}

}  // namespace svk
