#pragma once
// CWindowStoredPasswords: the table of stored passwords with "Add", "Modify" and "Delete"
// (dialog 99).
//
// So far it holds its controls and their layout; the list's columns and rows, the record dialog
// and saving are not wired up yet, so its buttons do nothing.
#include "pages/page_window.h"

namespace svk {

class CWindowStoredPasswords : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 555;
    static constexpr int kMinimumHeight = 500;

    explicit CWindowStoredPasswords(QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace svk
