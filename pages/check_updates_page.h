#pragma once
// CWindowHelpCheckUpdates: the update-check page (dialog 134), a status box, a progress bar and the
// "Check for updates" and "Cancel" buttons.
//
// So far it holds its controls only; the check itself is not wired up yet, so its buttons do
// nothing.
#include "pages/page_window.h"

namespace svk {

class CWindowHelpCheckUpdates : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 500;
    static constexpr int kMinimumHeight = 450;

    explicit CWindowHelpCheckUpdates(QWidget* parent);
};

}  // namespace svk
