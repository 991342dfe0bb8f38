#pragma once
// CWindowStoredPasswords: the page "Stored Passwords" (dialog 99). The stored-password list as a
// table with masked or shown passwords; "Add", "Modify" (the first selected row, also on a
// double-click) and "Delete" (every selected row) through the record dialog, each change saved
// at once. While the list is locked it is empty and no button works.
#include <vector>

#include "pages/page_window.h"

class QTreeWidget;

namespace svk {

class AppSettings;
class CCustomList;

class CWindowStoredPasswords : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 555;
    static constexpr int kMinimumHeight = 500;
    // What a password cell shows while "Show stored passwords" is off.
    static constexpr char kMask[] = "*****";

    CWindowStoredPasswords(QWidget* parent, AppSettings& settings);

    // After the list was loaded, unlocked, locked or changed elsewhere (an import): the table and
    // the buttons anew.
    void Refresh();

    CCustomList* customList() const { return customList_; }
    const std::vector<int>& selectedIndices() const { return selected_; }

    void readControls() override;
    void writeControls() override;

protected:
    void onCommand(int id, int notification) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidget* list() const;
    void fillList();
    void updateSelection();
    void add();
    void modify();
    void remove();

    AppSettings& settings_;
    CCustomList* customList_ = nullptr;
    bool showPasswords_ = false;
    std::vector<int> selected_;
    int currentIndex_ = -1;
    // What the table shows: a page shown again refreshes itself when the list changed meanwhile.
    int shownCount_ = 0;
    bool shownLocked_ = false;
};

}  // namespace svk
