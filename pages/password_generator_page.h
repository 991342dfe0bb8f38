#pragma once
// CWindowPasswordGenerator: the generator's options with a box for a generated password and three
// buttons (dialog 100).
//
// So far it holds its controls only; the options, the generation and the clipboard are not wired
// up yet, so its buttons do nothing.
#include "pages/page_window.h"

namespace svk {

class CWindowPasswordGenerator : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 500;
    static constexpr int kMinimumHeight = 450;

    explicit CWindowPasswordGenerator(QWidget* parent);
};

}  // namespace svk
