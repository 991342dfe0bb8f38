#pragma once
// CWindowImportExport: the Import/Export page (dialog 70) with its two buttons.
//
// What "Import" and "Export" read and write is not decided yet, so the buttons do nothing.
#include "pages/page_window.h"

namespace svk {

class CWindowImportExport : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 500;
    static constexpr int kMinimumHeight = 450;

    explicit CWindowImportExport(QWidget* parent);
};

}  // namespace svk
