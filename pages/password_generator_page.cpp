#include "pages/password_generator_page.h"

#include "resources/templates/password_generator_page_template.h"

namespace svk {

CWindowPasswordGenerator::CWindowPasswordGenerator(QWidget* parent)
    : CPageWindow(parent, ui::password_generator_page::kDialogId,
                  QSize(kMinimumWidth, kMinimumHeight)) {}

}  // namespace svk
