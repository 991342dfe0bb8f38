#include "pages/settings_page.h"

#include "resources/templates/settings_page_template.h"

namespace svk {

namespace ids = ui::settings_page;

CWindowProxySettings::CWindowProxySettings(QWidget* parent)
    : CPageWindow(parent, ids::kDialogId, QSize(kMinimumWidth, kMinimumHeight)) {}

void CWindowProxySettings::reset() {
    dirty_ = false;
    ui::enableControl(this, ids::kApplyButton, false);
    ui::enableControl(this, ids::kResetButton, false);
}

}  // namespace svk
