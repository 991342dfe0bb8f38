#pragma once
// CWindowHelpAbout: the About page (dialog 130), the program's name and version and its logo.
//
// So far it holds its controls only; the name and version and the logo are not filled in yet.
#include "pages/page_window.h"

namespace svk {

class CWindowHelpAbout : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 500;
    static constexpr int kMinimumHeight = 450;

    explicit CWindowHelpAbout(QWidget* parent);
};

}  // namespace svk
