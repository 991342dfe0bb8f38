#pragma once
// CWindowDecryption: the page that decrypts a pasted text or a chosen file (dialog 98), the mirror
// image of the Encryption page. One object for the whole run; file jobs reach it directly.
//
// So far it holds its controls and their layout; the text and file operations, the clipboard and
// the job interlock are not wired up yet, so its buttons do nothing.
#include "pages/page_window.h"

namespace svk {

class CWindowDecryption : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 550;
    static constexpr int kMinimumHeight = 500;

    explicit CWindowDecryption(QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace svk
