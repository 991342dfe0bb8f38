#pragma once
// CWindowProxySettings: the Settings page (dialog 107). Changes collect on the page and take
// effect with "Apply"; the main window asks before leaving unapplied changes behind.
//
// So far it holds its controls only: loading from and applying to the settings are not wired up
// yet, so nothing marks the page dirty and "Apply" and "Reset" stay disabled.
#include "pages/page_window.h"

namespace svk {

class CWindowProxySettings : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 500;
    static constexpr int kMinimumHeight = 450;

    explicit CWindowProxySettings(QWidget* parent);

    // Whether the page holds changes that were neither applied nor reset.
    bool isDirty() const { return dirty_; }
    // Ends the unapplied state: "Apply" and "Reset" are disabled again.
    void reset();

private:
    bool dirty_ = false;
};

}  // namespace svk
