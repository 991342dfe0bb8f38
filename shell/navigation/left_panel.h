#pragma once
// CWindowLeftPanel: the navigation panel on the left of the main window, a list of page titles in
// a tree control (id 154). Choosing a title sends WM_SHOW_PAGE with its page id to the main window;
// a non-zero result (the switch was refused) keeps the old title selected.
//
// Two lists exist: the tools list (modes 0 and 2) and the help list (mode 1).
//
// Use from the main window:
//     auto* panel = new CWindowLeftPanel(mainWindow);   // no list yet, mode() == -1
//     panel->setUp(mainWindow);    // main window receives WM_SHOW_PAGE; builds list mode 0
//     panel->BuildNavigationList(kNavigationTools);   // toolbar "Tools": shows Settings
//     panel->BuildNavigationList(kNavigationHelp);    // toolbar "Help": shows About
//     panel->SelectPageItem(kPageCheckForUpdates);    // tray command, after the help list is built
// The main window handles WM_SHOW_PAGE (a svk::ui::WindowMessageEvent, page id in wParam) by
// setting the event's result to PageRegistry::ShowPage(page id).
#include <QPointer>
#include <QWidget>
#include <map>

class QTreeWidget;
class QTreeWidgetItem;

namespace svk {

class GuardedSelectionModel;

inline constexpr int kNavigationTreeId = 154;

inline constexpr int kNavigationNone = -1;   // before the first list
inline constexpr int kNavigationStart = 0;   // tools list at set-up
inline constexpr int kNavigationHelp = 1;    // About, Help, Check for updates
inline constexpr int kNavigationTools = 2;   // tools list from the toolbar

class CWindowLeftPanel : public QWidget {
    Q_OBJECT
public:
    explicit CWindowLeftPanel(QWidget* parent = nullptr);
    ~CWindowLeftPanel() override;

    // Remembers the window that receives WM_SHOW_PAGE, creates the tree and builds list mode 0.
    // Before set-up, selection changes simply happen.
    void setUp(QObject* mainWindow);

    // Rebuilds the list for mode 0, 1 or 2 and selects its first title ("Settings" or "About"),
    // which shows that page. Other modes are ignored.
    void BuildNavigationList(int mode);
    // Selects the title of that page in the current list and scrolls it into view, which shows the
    // page; nothing happens when the current list has no such title.
    void SelectPageItem(int pageId);

    int mode() const { return mode_; }
    // Page id of the selected title, 0 when none is selected.
    int selectedPageId() const;
    QTreeWidget* tree() const { return tree_; }
    // Page id -> tree item of the current list.
    const std::map<int, QTreeWidgetItem*>& items() const { return items_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool askToShow(int pageId);

    QTreeWidget* tree_ = nullptr;
    GuardedSelectionModel* selection_ = nullptr;
    std::map<int, QTreeWidgetItem*> items_;
    QPointer<QObject> mainWindow_;
    int mode_ = kNavigationNone;
};

}  // namespace svk
