#pragma once
// PageRegistry: the main window's map from page id to page, with the current page and the page
// switch `ShowPage`, the handler of WM_SHOW_PAGE.
//
// The main window owns one registry and wires it up once:
//     registry.setConfirmLeave([this] { return ConfirmLeaveSettings(); });
//     registry.setPageShown([this](const CPageWindow& page) {
//         // adopt the minimum size (a smaller window grows), run the layout, and set the
//         // splitter's range with splitterMaximum(clientWidth, page.pageMinimumSize().width())
//     });
// and answers WM_SHOW_PAGE with event->setResult(registry.ShowPage(int(event->wParam()))).
// Shutdown calls clear() before the pages are destroyed.
#include <QPointer>
#include <QSize>
#include <functional>
#include <map>

#include "pages/page_window.h"

namespace svk {

class PageRegistry {
public:
    // The minimum page size before the first page is shown.
    static constexpr QSize kInitialMinimumSize{500, 470};

    // Asked before every switch; false refuses it (the Settings page keeps unapplied changes).
    void setConfirmLeave(std::function<bool()> confirmLeave) { confirmLeave_ = std::move(confirmLeave); }
    // Called after a page became current and fills its panel: the main window adopts its minimum
    // size and sets the splitter's range.
    void setPageShown(std::function<void(const CPageWindow&)> pageShown) {
        pageShown_ = std::move(pageShown);
    }

    void enter(int pageId, CPageWindow* page);
    void clear();
    CPageWindow* page(int pageId) const;
    std::size_t size() const { return pages_.size(); }

    // 0 when the page was shown; 1 when the switch was refused: id 0, an id without page, or
    // the leave confirmation said no. A refusal changes nothing. Showing the current page again
    // hides it and shows it again.
    int ShowPage(int pageId);

    int currentPageId() const { return currentPageId_; }
    CPageWindow* currentPage() const { return page(currentPageId_); }
    QSize currentMinimumSize() const { return currentMinimumSize_; }

private:
    std::map<int, QPointer<CPageWindow>> pages_;
    std::function<bool()> confirmLeave_;
    std::function<void(const CPageWindow&)> pageShown_;
    int currentPageId_ = 0;
    QSize currentMinimumSize_ = kInitialMinimumSize;
};

// The main window's minimum size while a page is shown: the page's minimum width beside the
// navigation panel plus 12 pixels, and the page's minimum height below the toolbar (a missing
// panel or toolbar counts as 0).
QSize minimumMainWindowSize(QSize pageMinimum, int navigationPanelWidth, int toolbarHeight);

// Right limit of the splitter bar: the current page keeps at least its minimum width, and the
// limit is never below 5.
int splitterMaximum(int clientWidth, int pageMinimumWidth);

}  // namespace svk
