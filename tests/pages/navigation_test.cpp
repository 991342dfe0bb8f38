// Navigation: the two lists and their modes, the item -> page map, switches that the leave
// question refuses, WM_SHOW_PAGE with id 0, and the window's minimum size following the page.
// The host stands in for the main window: it places the panels and answers WM_SHOW_PAGE.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "resources/page_ids.h"
#include "resources/window_messages.h"
#include "shell/navigation/left_panel.h"
#include "shell/navigation/page_registry.h"
#include "shell/navigation/page_set.h"
#include "shell/navigation/right_panel.h"
#include "store/app_settings.h"
#include "ui/window_message_event.h"

namespace svk {
namespace {

// Fills the main window's part for the panels: the constructor builds the right panel, the nine
// pages under it, then the left panel. It wires the registry's two callbacks so that tests can
// count the leave questions, answer them, and watch the minimum size follow the shown page.
class NavigationHost : public QWidget {
public:
    static constexpr int kPanelWidth = 150;

    NavigationHost() {
        // The right panel must exist before createPages, which takes it as the pages' parent. One
        // test expects its children to be exactly the nine pages in creation order, so nothing
        // else may be created under it.
        right = new CWindowRightPanel(this);
        // settings and registry are declared before pages, so both are already constructed when
        // createPages receives them here; pages itself is default-constructed first and then
        // assigned.
        pages = createPages(right, registry, settings);
        left = new CWindowLeftPanel(this);
        // Each leave question bumps the counter, so tests read how many questions a switch asked
        // by comparing confirmations before and after. Setting allowLeave to false makes the
        // question answer no.
        registry.setConfirmLeave([this] {
            ++confirmations;
            return allowLeave;
        });
        // The window's minimum follows the page just shown. With the Settings page (500 x 470) and
        // the 150-pixel panel, the size expected further down is 662 x 470: the page width plus
        // the panel plus 12, and the page height.
        registry.setPageShown([this](const CPageWindow& page) {
            setMinimumSize(minimumMainWindowSize(page.pageMinimumSize(), kPanelWidth, 0));
        });
    }

    AppSettings settings;
    CWindowLeftPanel* left = nullptr;
    CWindowRightPanel* right = nullptr;
    PageRegistry registry;
    PageSet pages;
    // Answer given to every leave question until a test changes it.
    bool allowLeave = true;
    int confirmations = 0;

protected:
    // Answers WM_SHOW_PAGE the way the main window would: the message's wParam is the page id, and
    // the registry's result goes back to the sender. Tests expect 0 for a shown page and 1 for id
    // 0 or an unknown id. Every other event goes to QWidget.
    bool event(QEvent* e) override {
        if (ui::WindowMessageEvent* m = ui::asWindowMessage(e); m && m->number() == WM_SHOW_PAGE) {
            m->setResult(registry.ShowPage(static_cast<int>(m->wParam())));
            return true;
        }
        return QWidget::event(e);
    }
    // The left panel takes a strip kPanelWidth wide, and the right panel starts 3 pixels after it
    // and takes the rest. For a 717-pixel window the right panel is 717 - 153 = 564 wide, the
    // value the resize test checks.
    void resizeEvent(QResizeEvent*) override {
        left->setGeometry(0, 0, kPanelWidth, height());
        right->setGeometry(kPanelWidth + 3, 0, width() - kPanelWidth - 3, height());
    }
};

// Top-level item texts of the tree in display order, for comparing whole lists at once.
std::vector<std::string> titles(const QTreeWidget* tree) {
    std::vector<std::string> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out.push_back(tree->topLevelItem(i)->text(0).toStdString());
    return out;
}

// Lists which of the nine pages are visible relative to the right panel. An empty result means no
// page is shown, and a single id means exactly one page is.
std::vector<int> visiblePages(const NavigationHost& host) {
    std::vector<int> out;
    for (int id : {kPageSettings, kPageHelp, kPageAbout, kPageEncryption, kPageDecryption,
                   kPageStoredPasswords, kPagePasswordGenerator, kPageImportExport, kPageCheckForUpdates})
        if (host.registry.page(id)->isVisibleTo(host.right)) out.push_back(id);
    return out;
}

// Titles in the order the Tools and Help lists show them.
const std::vector<std::string> kToolTitles{"Settings",         "Encryption",         "Decryption",
                                           "Stored Passwords", "Password Generator", "Import/Export"};
const std::vector<std::string> kHelpTitles{"About", "Help", "Check for updates"};

class NavigationTest : public testing::Test {
protected:
    void SetUp() override {
        // The host is shown at a fixed size so resizeEvent lays out the panels and mouse clicks
        // land on real item rectangles.
        host.resize(800, 600);
        host.show();
    }

    // The state a switch must not touch when refused.
    void expectCurrent(int pageId) {
        EXPECT_EQ(host.left->selectedPageId(), pageId);
        EXPECT_EQ(host.registry.currentPageId(), pageId);
        EXPECT_EQ(visiblePages(host), std::vector<int>{pageId});
        // The registry's minimum must still be the current page's own, so a refused switch must
        // not have taken the target page's minimum.
        EXPECT_EQ(host.registry.currentMinimumSize(), host.registry.page(pageId)->pageMinimumSize());
    }

    // Clicks through the tree's viewport at the item's centre, so selection goes through the
    // tree's own mouse handling as a user's click would. items() maps page ids to tree items of
    // the list currently built.
    void click(int pageId) {
        QTreeWidget* tree = host.left->tree();
        QTreeWidgetItem* item = host.left->items().at(pageId);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }

    NavigationHost host;
};

TEST_F(NavigationTest, PagesAreRegisteredHiddenAndSetUpShowsSettingsInTheToolsList) {
    // Before setUp the nine pages exist but none is shown. The registry already reports a minimum
    // of 500 x 470, which equals the Settings page's minimum checked in pages_test.
    EXPECT_EQ(host.registry.size(), 9u);
    EXPECT_EQ(host.left->mode(), kNavigationNone);
    EXPECT_EQ(host.registry.currentPageId(), 0);
    EXPECT_EQ(host.registry.currentMinimumSize(), QSize(500, 470));
    EXPECT_TRUE(visiblePages(host).empty());
    // The creation order is the order of the right panel's children.
    std::vector<QObject*> expectedOrder{host.pages.about,      host.pages.settings,
                                        host.pages.checkUpdates, host.pages.help,
                                        host.pages.encryption, host.pages.decryption,
                                        host.pages.storedPasswords, host.pages.passwordGenerator,
                                        host.pages.importExport};
    // QObject::children keeps creation order, so this checks both the order in which createPages
    // builds the pages and that nothing else is created under the right panel.
    const QObjectList children = host.right->children();
    EXPECT_EQ(std::vector<QObject*>(children.begin(), children.end()), expectedOrder);

    // setUp hands the panel its main window, builds the Tools list in start mode and shows
    // Settings.
    host.left->setUp(&host);

    EXPECT_EQ(host.left->mode(), kNavigationStart);
    EXPECT_EQ(titles(host.left->tree()), kToolTitles);
    expectCurrent(kPageSettings);
    EXPECT_EQ(host.left->tree()->property("svkControlId").toInt(), kNavigationTreeId);
}

// Before set-up the panel knows no main window: selections simply happen and show nothing.
TEST_F(NavigationTest, BeforeSetUpSelectionsShowNoPage) {
    host.left->BuildNavigationList(kNavigationHelp);
    host.left->SelectPageItem(kPageHelp);
    EXPECT_EQ(host.left->selectedPageId(), kPageHelp);
    EXPECT_EQ(host.confirmations, 0);
    EXPECT_EQ(host.registry.currentPageId(), 0);
    EXPECT_TRUE(visiblePages(host).empty());
}

TEST_F(NavigationTest, EachTitleShowsItsPage) {
    host.left->setUp(&host);
    const std::pair<int, const char*> tools[] = {
        {kPageSettings, "Settings"},           {kPageEncryption, "Encryption"},
        {kPageDecryption, "Decryption"},       {kPageStoredPasswords, "Stored Passwords"},
        {kPagePasswordGenerator, "Password Generator"}, {kPageImportExport, "Import/Export"}};
    const std::pair<int, const char*> help[] = {
        {kPageAbout, "About"}, {kPageHelp, "Help"}, {kPageCheckForUpdates, "Check for updates"}};

    // For one page: its item must exist exactly once and carry the title. Clicking it must make it
    // current and the only visible page, and the page must fill the right panel.
    auto check = [this](int pageId, const char* title) {
        ASSERT_EQ(host.left->items().count(pageId), 1u) << title;
        EXPECT_EQ(host.left->items().at(pageId)->text(0).toStdString(), title);
        click(pageId);
        expectCurrent(pageId);
        EXPECT_EQ(host.registry.currentPage()->geometry(), host.right->rect()) << title;
    };
    // Backwards, so that every click is a change.
    for (auto it = std::rbegin(tools); it != std::rend(tools); ++it) check(it->first, it->second);
    // items() holds only the built list: 6 entries for Tools, then 3 after switching to Help.
    EXPECT_EQ(host.left->items().size(), 6u);
    // Building the Help list selects About, so walking the Help titles backwards starts from Check
    // for updates and each click is again a change.
    host.left->BuildNavigationList(kNavigationHelp);
    for (auto it = std::rbegin(help); it != std::rend(help); ++it) check(it->first, it->second);
    EXPECT_EQ(host.left->items().size(), 3u);
}

TEST_F(NavigationTest, HelpAndToolsListsSelectTheirFirstPage) {
    host.left->setUp(&host);
    host.left->SelectPageItem(kPageStoredPasswords);
    expectCurrent(kPageStoredPasswords);

    host.left->BuildNavigationList(kNavigationHelp);
    EXPECT_EQ(host.left->mode(), kNavigationHelp);
    EXPECT_EQ(titles(host.left->tree()), kHelpTitles);
    expectCurrent(kPageAbout);

    // The tray's "Check the latest version": help list, then its item.
    host.left->SelectPageItem(kPageCheckForUpdates);
    expectCurrent(kPageCheckForUpdates);
    // A page of the other list is not selectable here.
    host.left->SelectPageItem(kPageEncryption);
    expectCurrent(kPageCheckForUpdates);

    // "Tools" always comes back to Settings, with one switch only.
    const int before = host.confirmations;
    host.left->BuildNavigationList(kNavigationTools);
    EXPECT_EQ(host.left->mode(), kNavigationTools);
    EXPECT_EQ(titles(host.left->tree()), kToolTitles);
    expectCurrent(kPageSettings);
    // Rebuilding the list and selecting Settings counts as a single page switch, asked once.
    EXPECT_EQ(host.confirmations, before + 1);

    // An unknown mode changes nothing.
    host.left->BuildNavigationList(7);
    EXPECT_EQ(host.left->mode(), kNavigationTools);
    EXPECT_EQ(titles(host.left->tree()), kToolTitles);
}

TEST_F(NavigationTest, RefusedSwitchKeepsSelectionPageAndMinimumSize) {
    host.left->setUp(&host);
    host.left->SelectPageItem(kPageStoredPasswords);
    expectCurrent(kPageStoredPasswords);
    // From here every leave question answers no.
    host.allowLeave = false;

    // By mouse, by keyboard and by the code: each asks once and changes nothing.
    int asked = host.confirmations;
    click(kPageDecryption);
    EXPECT_EQ(host.confirmations, ++asked);
    expectCurrent(kPageStoredPasswords);

    // The tree needs focus for the key to reach it. Key_Down from Stored Passwords moves to the
    // next item, which is a switch that gets refused.
    host.left->tree()->setFocus();
    QTest::keyClick(host.left->tree(), Qt::Key_Down);
    EXPECT_EQ(host.confirmations, ++asked);
    expectCurrent(kPageStoredPasswords);

    host.left->SelectPageItem(kPageDecryption);
    EXPECT_EQ(host.confirmations, ++asked);
    expectCurrent(kPageStoredPasswords);
    // After a refusal the target item must not stay highlighted while the previous page remains
    // current.
    EXPECT_FALSE(host.left->items().at(kPageDecryption)->isSelected());

    host.allowLeave = true;
    click(kPageDecryption);
    expectCurrent(kPageDecryption);
}

TEST_F(NavigationTest, ShowPageRefusesIdZeroAndUnknownIdsWithoutAsking) {
    host.left->setUp(&host);
    const int asked = host.confirmations;
    // Both refusals return 1 before any leave question is asked, and the current page stays
    // Settings.
    EXPECT_EQ(ui::sendWindowMessage(&host, WM_SHOW_PAGE, 0), 1);
    EXPECT_EQ(ui::sendWindowMessage(&host, WM_SHOW_PAGE, 12345), 1);
    EXPECT_EQ(host.confirmations, asked);
    expectCurrent(kPageSettings);

    EXPECT_EQ(ui::sendWindowMessage(&host, WM_SHOW_PAGE, kPageEncryption), 0);
    EXPECT_EQ(host.registry.currentPageId(), kPageEncryption);
}

TEST_F(NavigationTest, ShowingTheCurrentPageAgainKeepsItShown) {
    host.left->setUp(&host);
    // Showing the page that is already current returns 0 and leaves it the single visible page.
    EXPECT_EQ(host.registry.ShowPage(kPageSettings), 0);
    expectCurrent(kPageSettings);
}

TEST_F(NavigationTest, WindowGrowsToTheMinimumOfTheNewPageAndKeepsItsSizeAfterwards) {
    // 600 x 400 is below every page's minimum. processEvents lets the resize reach resizeEvent
    // before setUp.
    host.resize(600, 400);
    QApplication::processEvents();
    host.left->setUp(&host);
    const int panel = NavigationHost::kPanelWidth;
    // Raising the minimum above the current size makes the window grow to exactly that minimum.
    EXPECT_EQ(host.minimumSize(), QSize(500 + panel + 12, 470));
    EXPECT_EQ(host.size(), QSize(500 + panel + 12, 470));

    host.left->SelectPageItem(kPageStoredPasswords);
    QApplication::processEvents();
    // Stored Passwords has a 555 x 500 minimum, so the window becomes 717 x 500.
    EXPECT_EQ(host.minimumSize(), QSize(555 + panel + 12, 500));
    EXPECT_EQ(host.size(), QSize(555 + panel + 12, 500));
    EXPECT_EQ(host.pages.storedPasswords->geometry(), host.right->rect());
    EXPECT_EQ(host.right->width(), 555 + 12 - 3);

    // A smaller minimum does not shrink the window.
    host.left->SelectPageItem(kPageSettings);
    QApplication::processEvents();
    // The minimum drops back to Settings' value while the size stays at 717 x 500.
    EXPECT_EQ(host.minimumSize(), QSize(500 + panel + 12, 470));
    EXPECT_EQ(host.size(), QSize(555 + panel + 12, 500));
    EXPECT_EQ(host.pages.settings->geometry(), host.right->rect());
}

TEST(SplitterRange, KeepsThePageMinimumWidthAndNeverGoesBelowFive) {
    // All three expectations fit total minus page minimum minus 3, held at 5: 900 - 555 - 3 = 342,
    // and 560 gives 2, which is raised to 5.
    EXPECT_EQ(splitterMaximum(900, 555), 342);
    EXPECT_EQ(splitterMaximum(560, 555), 5);
    EXPECT_EQ(splitterMaximum(100, 555), 5);
}

}  // namespace
}  // namespace svk
