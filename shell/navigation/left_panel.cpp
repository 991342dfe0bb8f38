#include "shell/navigation/left_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTreeWidget>
#include <array>
#include <span>

#include "resources/page_ids.h"
#include "resources/window_messages.h"
#include "shell/navigation/guarded_selection_model.h"
#include "ui/dialog_builder.h"
#include "ui/window_message_event.h"

namespace svk {

namespace {

struct NavigationTitle {
    int pageId;
    const char* title;
};

constexpr std::array<NavigationTitle, 6> kToolsList{{
    {kPageSettings, "Settings"},
    {kPageEncryption, "Encryption"},
    {kPageDecryption, "Decryption"},
    {kPageStoredPasswords, "Stored Passwords"},
    {kPagePasswordGenerator, "Password Generator"},
    {kPageImportExport, "Import/Export"},
}};

constexpr std::array<NavigationTitle, 3> kHelpList{{
    {kPageAbout, "About"},
    {kPageHelp, "Help"},
    {kPageCheckForUpdates, "Check for updates"},
}};

constexpr int kPageIdRole = Qt::UserRole;

// Width of the band left of the titles where the lines run.
constexpr int kLineIndent = 14;

// A tree control selects on click and by keyboard only: dragging with the button held does not
// run through the titles (each would show its page). It draws the dotted lines of a tree with
// lines at the root: one line down through all titles and a short one across to each.
class NavigationTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() != Qt::NoButton) return;
        QTreeWidget::mouseMoveEvent(event);
    }

    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override {
        if (index.parent().isValid()) return;  // every title is a root item
        const int rows = model()->rowCount();
        const int x = rect.left() + rect.width() / 2;
        const int y = rect.top() + rect.height() / 2;
        painter->save();
        painter->setPen(palette().color(QPalette::Mid));
        // Dots on even pixels, so that the lines of neighbouring rows join up.
        auto dot = [painter](int px, int py) {
            if (((px + py) & 1) == 0) painter->drawPoint(px, py);
        };
        for (int px = x; px <= rect.right(); ++px) dot(px, y);
        const int top = index.row() == 0 ? y : rect.top();
        const int bottom = index.row() == rows - 1 ? y : rect.bottom();
        for (int py = top; py <= bottom; ++py) dot(x, py);
        painter->restore();
    }
};

}  // namespace

CWindowLeftPanel::CWindowLeftPanel(QWidget* parent) : QWidget(parent) {
    auto* tree = new NavigationTree(this);
    tree_ = tree;
    ui::setControlId(tree_, kNavigationTreeId);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setRootIsDecorated(true);
    // The font of the pages, and a band just wide enough for the lines, so that every title
    // fits the panel at its default width.
    tree_->setFont(ui::dialogFont("MS Shell Dlg", 8));
    tree_->setIndentation(kLineIndent);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setGeometry(rect());

    QItemSelectionModel* previous = tree_->selectionModel();
    selection_ = new GuardedSelectionModel(tree_->model(), tree_);
    selection_->setAllowChange([this](const QModelIndex& index) {
        return askToShow(index.data(kPageIdRole).toInt());
    });
    tree_->setSelectionModel(selection_);
    delete previous;
}

// The tree outlives this part of the panel by a moment: it must not ask a half-destroyed panel.
CWindowLeftPanel::~CWindowLeftPanel() { selection_->setAllowChange(nullptr); }

void CWindowLeftPanel::setUp(QObject* mainWindow) {
    mainWindow_ = mainWindow;
    tree_->setGeometry(rect());
    BuildNavigationList(kNavigationStart);
}

bool CWindowLeftPanel::askToShow(int pageId) {
    if (mainWindow_.isNull()) return true;
    return ui::sendWindowMessage(mainWindow_, WM_SHOW_PAGE, pageId) == 0;
}

void CWindowLeftPanel::BuildNavigationList(int mode) {
    if (mode != kNavigationStart && mode != kNavigationHelp && mode != kNavigationTools) return;

    tree_->clear();
    items_.clear();
    const std::span<const NavigationTitle> titles =
        mode == kNavigationHelp ? std::span<const NavigationTitle>(kHelpList)
                                : std::span<const NavigationTitle>(kToolsList);
    for (const NavigationTitle& t : titles) {
        auto* item = new QTreeWidgetItem(QStringList{QString::fromUtf8(t.title)});
        item->setData(0, kPageIdRole, t.pageId);
        tree_->addTopLevelItem(item);
        items_[t.pageId] = item;
    }

    // Each selection asks the main window to show the page (and may be refused).
    tree_->setCurrentItem(items_[titles.front().pageId]);
    if (mode == kNavigationTools) SelectPageItem(kPageSettings);
    mode_ = mode;
}

void CWindowLeftPanel::SelectPageItem(int pageId) {
    auto it = items_.find(pageId);
    if (it == items_.end()) return;
    tree_->scrollToItem(it->second);
    tree_->setCurrentItem(it->second);
}

int CWindowLeftPanel::selectedPageId() const {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    return selected.isEmpty() ? 0 : selected.front()->data(0, kPageIdRole).toInt();
}

void CWindowLeftPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    tree_->setGeometry(rect());
}

}  // namespace svk
