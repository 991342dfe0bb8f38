#pragma once
// Common base of the work pages: a child dialog of the right panel, built from its template, that
// carries the minimum size (in pixels) the main window keeps while the page is shown.
#include <QSize>

#include "ui/dialog_builder.h"

namespace svk {

class CPageWindow : public ui::CDialogWindow {
    Q_OBJECT
public:
    // Builds the page from the template with that resource number (which must exist) as a hidden
    // child of parent.
    CPageWindow(QWidget* parent, int dialogId, QSize minimumSize);

    int dialogId() const { return dialogId_; }
    QSize pageMinimumSize() const { return minimumSize_; }

private:
    int dialogId_;
    QSize minimumSize_;
};

}  // namespace svk
