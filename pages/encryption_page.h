#pragma once
// CWindowEncryption: the page that encrypts a typed text or a chosen file (dialog 97). One object
// for the whole run; file jobs reach it directly.
//
// So far it holds its controls and their layout; the text and file operations, the clipboard and
// the job interlock are not wired up yet, so its buttons do nothing.
#include "pages/page_window.h"

namespace svk {

class CWindowEncryption : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 550;
    static constexpr int kMinimumHeight = 500;

    explicit CWindowEncryption(QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace svk
