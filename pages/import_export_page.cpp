#include "pages/import_export_page.h"

#include "resources/templates/import_export_page_template.h"

namespace svk {

CWindowImportExport::CWindowImportExport(QWidget* parent)
    : CPageWindow(parent, ui::import_export_page::kDialogId, QSize(kMinimumWidth, kMinimumHeight)) {}

}  // namespace svk
