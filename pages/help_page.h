#pragma once
// CWindowHelp: the Help page (dialog 135), an empty page that the help viewer is to fill.
//
// The viewer is not embedded yet, so the page is empty.
#include "pages/page_window.h"

namespace svk {

class CWindowHelp : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 550;
    static constexpr int kMinimumHeight = 450;

    explicit CWindowHelp(QWidget* parent);
};

}  // namespace svk
