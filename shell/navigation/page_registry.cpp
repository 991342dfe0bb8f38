/*
 * Keeps a map from page id to page and switches pages: ShowPage refuses id 0 and unknown ids
 * before asking confirmLeave_, then hides the current page, shows the next one without activating
 * it, sizes it to its parent and reports it through pageShown_.
 */
#include "shell/navigation/page_registry.h"

#include <algorithm>

namespace svk {

void PageRegistry::enter(int pageId, CPageWindow* page) { pages_[pageId] = page; }

void PageRegistry::clear() {
    pages_.clear();
    currentPageId_ = 0;
}

CPageWindow* PageRegistry::page(int pageId) const {
    auto it = pages_.find(pageId);
    // A destroyed page leaves a null QPointer, so it counts as missing and ShowPage refuses it.
    return it == pages_.end() ? nullptr : it->second.data();
}

int PageRegistry::ShowPage(int pageId) {
    if (pageId == 0) return 1;
    CPageWindow* next = page(pageId);
    // Refused before the question: leaving the Settings page for nothing makes no sense.
    if (next == nullptr) return 1;
    if (confirmLeave_ && !confirmLeave_()) return 1;

    if (CPageWindow* current = currentPage()) current->hide();
    next->setAttribute(Qt::WA_ShowWithoutActivating);
    next->show();
    currentMinimumSize_ = next->pageMinimumSize();
    currentPageId_ = pageId;
    if (QWidget* panel = next->parentWidget()) next->setGeometry(panel->rect());
    if (pageShown_) pageShown_(*next);
    return 0;
}

QSize minimumMainWindowSize(QSize pageMinimum, int navigationPanelWidth, int toolbarHeight) {
    // For example, a 500x470 page, a 150-wide panel and a 30-high toolbar give 662x500.
    return {pageMinimum.width() + navigationPanelWidth + 12, pageMinimum.height() + toolbarHeight};
}

int splitterMaximum(int clientWidth, int pageMinimumWidth) {
    // For example, client width 800 and page minimum 500 give 297; client width 400 gives 5.
    return std::max(5, clientWidth - pageMinimumWidth - 3);
}

}  // namespace svk
