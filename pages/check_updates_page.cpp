#include "pages/check_updates_page.h"

#include "resources/templates/check_updates_page_template.h"

namespace svk {

CWindowHelpCheckUpdates::CWindowHelpCheckUpdates(QWidget* parent)
    : CPageWindow(parent, ui::check_updates_page::kDialogId, QSize(kMinimumWidth, kMinimumHeight)) {}

}  // namespace svk
