/*
 * Shows the topics of a compiled help file in a contents tree beside a text browser. CHelpViewer
 * opens the file, builds the tree from its contents entries and hands the open file to
 * CHelpBrowser. The browser then fetches every topic, style sheet and picture from that file
 * through chm: addresses made by helpTopicUrl. Clicked links come back to the viewer, which sends
 * web addresses to openExternal and help addresses back to the browser. After each move, syncTree
 * selects the matching tree entry with the tree's signals blocked, so that selecting it does not
 * load the topic again. The browser's file pointer is cleared before the viewer drops the file, in
 * open and in the destructor.
 */
#include "pages/help_viewer.h"

#include <QAction>
#include <QDesktopServices>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/help/chm_file.h"
#include "platform/help/help_contents.h"

namespace svk {

namespace {

// Item data role that holds a tree entry's chm: topic address; entries without a local path have
// none, so choosing them loads nothing.
constexpr int kTopicRole = Qt::UserRole + 1;
// Image format property that caches a picture's unscaled size, so each fitting scales from the
// original and not from the last narrowed width.
constexpr int kNaturalSizeProperty = QTextFormat::UserProperty + 1;

// The path inside the help file that a chm: address names, without its fragment.
std::string pathInFile(const QUrl& url) { return url.path(QUrl::FullyDecoded).toStdString(); }

// Returned as the page's HTML when a topic cannot be read, so the browser shows a message and not
// a blank page; the path is escaped before it goes into the markup.
QString missingTopicHtml(const QUrl& url) {
    return QStringLiteral("<html><body><h1>Topic not found</h1><p>The help file has no topic %1.</p></body></html>")
        .arg(url.path().toHtmlEscaped());
}

// A small printer for the Print button where the desktop's icon theme has none.
QIcon printIcon() {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("document-print"));
    if (!themed.isNull()) return themed;
    // Drawn at 16 by 16, the icon size the toolbar is given.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 8, 5);    // paper going in
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(1, 6, 14, 6);   // body
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 8, 5);   // paper coming out
    p.drawLine(6, 12, 10, 12);
    p.end();
    return QIcon(picture);
}

// A picture as the document holds it: the file's bytes at first, a drawn picture once shown.
QSize pictureSize(const QVariant& resource) {
    // The resource may already be decoded; only raw bytes are decoded here, and bytes that cannot
    // be decoded give an empty size, which the caller skips.
    if (resource.typeId() == QMetaType::QImage) return resource.value<QImage>().size();
    if (resource.typeId() == QMetaType::QPixmap) return resource.value<QPixmap>().size();
    return QImage::fromData(resource.toByteArray()).size();
}

// The scheme is compared in lower case, and only these three schemes leave the viewer.
bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

}  // namespace

// Example: "Help.chm::Pages/a.html#top" loses its prefix to become "Pages/a.html#top", splits into
// fragment "top" and path "Pages/a.html", gains a slash, and gives chm:/Pages/a.html#top.
QUrl helpTopicUrl(const QString& pathInFile) {
    QString path = pathInFile;
    // Contents entries may name the file itself: "Silvervaultkeeperstudio.chm::/Introduction/introduction.html".
    if (const int separator = path.indexOf(QLatin1String("::")); separator >= 0) path = path.mid(separator + 2);
    QString fragment;
    if (const int hash = path.indexOf(QLatin1Char('#')); hash >= 0) {
        fragment = path.mid(hash + 1);
        path.truncate(hash);
    }
    // A leading slash keeps the path absolute, so relative links inside the topic resolve against
    // it.
    if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
    QUrl url;
    url.setScheme(QString::fromLatin1(kHelpUrlScheme));
    url.setPath(path);
    // Left unset when empty, so the address does not end in a bare "#".
    if (!fragment.isEmpty()) url.setFragment(fragment);
    return url;
}

CHelpBrowser::CHelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    // Links are followed by the viewer, which sends web addresses to the browser.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant CHelpBrowser::loadResource(int type, const QUrl& name) {
    // Relative names, such as a picture's src, are resolved against the chm: address of the
    // current topic.
    QUrl url = name.isRelative() ? source().resolved(name) : name;
    // Addresses outside the help file, and any request made while no file is set, get an empty
    // variant, which the browser takes as no resource.
    if (url.scheme() != QLatin1String(kHelpUrlScheme) || file_ == nullptr) return {};
    const std::optional<std::string> bytes = file_->read(pathInFile(url));
    // HTML always gets a document, the not-found page when the read fails; every other type gets
    // nothing when its resource is missing.
    if (type == QTextDocument::HtmlResource) {
        if (!bytes) return missingTopicHtml(url);
        return QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size()));
    }
    if (!bytes) return {};
    if (type == QTextDocument::StyleSheetResource) return QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size()));
    // Pictures and any other resources go back as raw bytes for the document to decode.
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

void CHelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    // The pictures are fitted only after the base class has loaded the new topic into the
    // document.
    QTextBrowser::doSetSource(name, type);
    fitImages();
}

void CHelpBrowser::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    fitImages();
}

// Example of the room: a width of 600, a frame of 1, a scroll bar of 16 and a margin of 4 give 600
// - 2 - 16 - 8 - 4 = 570.
void CHelpBrowser::fitImages() {
    QTextDocument* doc = document();
    // Room beside a vertical scroll bar, present or not, so that its coming and going changes nothing.
    const int room = width() - 2 * frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) -
                     2 * static_cast<int>(doc->documentMargin()) - 4;
    // A pane too narrow to hold anything leaves the pictures as they are.
    if (room <= 0) return;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (!image.isValid()) continue;
            // The size the topic asks for (or the picture's own), kept with the format.
            QSizeF natural = image.property(kNaturalSizeProperty).toSizeF();
            // On the first visit to an image, the width and height the topic gave are used, else
            // the picture's own size; a picture that cannot be sized is skipped and tried again on
            // the next fitting.
            if (natural.isEmpty()) {
                natural = QSizeF(image.width(), image.height());
                if (natural.width() <= 0 || natural.height() <= 0) {
                    const QSize picture = pictureSize(doc->resource(QTextDocument::ImageResource, QUrl(image.name())));
                    if (picture.isEmpty()) continue;
                    natural = QSizeF(picture);
                }
                image.setProperty(kNaturalSizeProperty, natural);
            }
            // Example: a natural size of 800x400 with room for 570 is shown at 570x285, while a
            // picture 300 wide stays at 300.
            const qreal shown = std::min<qreal>(natural.width(), room);
            // Formats already within a pixel of the right width are left alone, so a resize that
            // changes nothing does not rewrite the document.
            if (std::abs(shown - image.width()) < 1 && image.height() > 0) continue;
            image.setWidth(shown);
            image.setHeight(natural.height() * shown / natural.width());
            // The cursor selects exactly this fragment's characters, so the new format applies to
            // this image alone.
            QTextCursor cursor(doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
}

// Builds a toolbar, the splitter with the contents and topic panes, and a hidden message label in
// one vertical layout; open later shows either the panes or the label.
CHelpViewer::CHelpViewer(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(kHelpWindowTypeName));
    setAccessibleName(QString::fromLatin1(kHelpWindowTypeName));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolbar_ = new QToolBar(this);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar_->setIconSize(QSize(16, 16));
    backAction_ = toolbar_->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Back"), this, &CHelpViewer::back);
    homeAction_ = toolbar_->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("Home"), this, &CHelpViewer::home);
    printAction_ = toolbar_->addAction(printIcon(), tr("Print"), this,
                                       [this] { print(); });
    // Back stays disabled until the browser reports history; the backwardAvailable connection
    // below drives it from then on.
    backAction_->setEnabled(false);
    layout->addWidget(toolbar_);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    tree_ = new QTreeWidget(splitter_);
    tree_->setAccessibleName(tr("Contents"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    // Titles are never cut short: the column is as wide as the longest, and a narrow pane
    // scrolls sideways instead.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    browser_ = new CHelpBrowser(splitter_);
    browser_->setAccessibleName(tr("Topic"));
    splitter_->addWidget(tree_);
    splitter_->addWidget(browser_);
    // Extra width goes to the topic pane; these starting sizes are replaced by fitContentsPane
    // once the tree holds entries.
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({180, 400});
    layout->addWidget(splitter_, 1);

    message_ = new QLabel(this);
    message_->setAccessibleName(tr("Help message"));
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    message_->setTextFormat(Qt::PlainText);
    message_->setMargin(12);
    message_->hide();
    // Shares the stretch with the splitter; fail and open keep only one of the two visible.
    layout->addWidget(message_, 1);

    // Both hooks are public and may be replaced; showLink and print check that they are set before
    // calling them.
    openExternal = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };

    // A single drag of the bar stops the automatic fitting for the rest of the viewer's life,
    // across later opens too.
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { contentsSizedByUser_ = true; });
    connect(browser_, &QTextBrowser::anchorClicked, this, &CHelpViewer::showLink);
    connect(browser_, &QTextBrowser::backwardAvailable, backAction_, &QAction::setEnabled);
    // A change of source from any route, such as Back, reselects the matching tree entry.
    connect(browser_, &QTextBrowser::sourceChanged, this, &CHelpViewer::syncTree);
    // Choosing an entry loads its topic unless that topic is already shown; syncTree blocks this
    // signal, so its own selections do not come back here.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item == nullptr) return;
        const QUrl topic = item->data(0, kTopicRole).toUrl();
        if (!topic.isEmpty() && topic != browser_->source()) browser_->setSource(topic);
    });
}

CHelpViewer::~CHelpViewer() {
    // The browser reads from the file until it is gone.
    browser_->setHelpFile(nullptr);
}

// Every pane is reset before opening, so a failed open keeps no topic or entries from an earlier
// file, and the browser lets go of the old file before file_ is replaced.
bool CHelpViewer::open(const QString& path) {
    browser_->setHelpFile(nullptr);
    browser_->clear();
    browser_->clearHistory();
    tree_->clear();
    file_ = ChmFile::open(path.toStdString());
    if (!file_) {
        fail(tr("The help file could not be opened:\n%1\n\nIt is missing or is not a help file. Install the program "
                "again to restore it.")
                 .arg(path));
        return false;
    }
    // The file counts as damaged unless its contents parse to at least one entry and the home
    // topic exists.
    const std::optional<std::string> contents = file_->read(kHelpContentsPath);
    const std::vector<HelpContentsEntry> entries = contents ? parseHelpContents(*contents) : std::vector<HelpContentsEntry>{};
    if (entries.empty() || !file_->contains(kHelpHomeTopic)) {
        // A damaged file is dropped, so file_ stays null and Home, Print and links do nothing.
        file_.reset();
        fail(tr("The help file is damaged:\n%1\n\nIts contents cannot be read. Install the program again to restore it.")
                 .arg(path));
        return false;
    }
    error_.clear();
    message_->hide();
    toolbar_->show();
    splitter_->show();
    browser_->setHelpFile(file_.get());
    {
        // Blocked so that building and expanding the tree loads no topics through
        // currentItemChanged.
        const QSignalBlocker quiet(tree_);
        fillTree(entries, nullptr);
        tree_->expandAll();
    }
    fitContentsPane();
    home();
    // History is cleared after home, so the first topic has nothing behind it and Back stays
    // disabled.
    browser_->clearHistory();
    return true;
}

void CHelpViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitContentsPane();
}

// At every width the contents pane gets what its longest title needs, up to half of it, until the
// user drags the bar: from then on the user's choice stands.
void CHelpViewer::fitContentsPane() {
    // Does nothing while no entries are shown, and nothing once the user has dragged the bar.
    if (contentsSizedByUser_ || splitter_->isHidden() || tree_->topLevelItemCount() == 0) return;
    // The splitter spans the viewer, whose layout may not have resized it yet.
    const int total = width() - splitter_->handleWidth();
    if (total <= 0) return;
    tree_->resizeColumnToContents(0);
    // Example: a viewer 800 wide with a handle of 5 gives a total of 795; a column of 150 with a
    // frame of 1 and a bar of 16 needs 172, leaving 623 for the topic, and a column of 500 would
    // be capped at 397.
    const int needed = tree_->columnWidth(0) + 2 * tree_->frameWidth() +
                       tree_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree_) + 4;
    const int contents = std::min(needed, total / 2);
    splitter_->setSizes({contents, total - contents});
}

// The text is kept for errorText, and the label takes the place of the toolbar and panes.
void CHelpViewer::fail(const QString& text) {
    error_ = text;
    toolbar_->hide();
    splitter_->hide();
    message_->setText(text);
    message_->show();
}

// Recursive: each entry becomes an item under parent, or at the top level when parent is null,
// followed by its own children; names and paths are read as UTF-8.
void CHelpViewer::fillTree(const std::vector<HelpContentsEntry>& entries, QTreeWidgetItem* parent) {
    for (const HelpContentsEntry& entry : entries) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
        item->setText(0, QString::fromUtf8(entry.name.data(), static_cast<qsizetype>(entry.name.size())));
        if (!entry.local.empty())
            item->setData(0, kTopicRole, helpTopicUrl(QString::fromUtf8(entry.local.data(), static_cast<qsizetype>(entry.local.size()))));
        fillTree(entry.children, item);
    }
}

void CHelpViewer::showLink(const QUrl& link) {
    if (!file_) return;
    if (isWebAddress(link)) {
        if (openExternal) openExternal(link);
        return;
    }
    // Relative links resolve against the current topic; any link that is still not chm: after that
    // is ignored.
    QUrl url = link.isRelative() ? browser_->source().resolved(link) : link;
    if (url.scheme() != QLatin1String(kHelpUrlScheme)) return;
    browser_->setSource(url);
    // Selects the entry of the new topic in the tree.
    syncTree();
}

void CHelpViewer::home() {
    if (!file_) return;
    browser_->setSource(helpTopicUrl(QString::fromLatin1(kHelpHomeTopic)));
    syncTree();
}

void CHelpViewer::back() {
    // With no history, backward leaves the topic as it is, and syncTree then reselects the same
    // entry.
    browser_->backward();
    syncTree();
}

void CHelpViewer::print(QPrinter* printer) {
    if (!file_) return;
    // A given printer is used as it is, with no dialog; otherwise a high-resolution printer is set
    // up and printing happens only if choosePrinter accepts it.
    if (printer != nullptr) {
        browser_->document()->print(printer);
        return;
    }
    QPrinter chosen(QPrinter::HighResolution);
    if (choosePrinter && choosePrinter(chosen)) browser_->document()->print(&chosen);
}

QString CHelpViewer::currentTopic() const { return browser_->source().path(); }

void CHelpViewer::syncTree() {
    // Addresses are compared without fragments, so a jump to an anchor inside a topic still
    // selects that topic's entry; the first match in tree order wins.
    const QUrl shown = browser_->source().adjusted(QUrl::RemoveFragment);
    if (shown.isEmpty()) return;
    for (QTreeWidgetItemIterator it(tree_); *it != nullptr; ++it) {
        if ((*it)->data(0, kTopicRole).toUrl().adjusted(QUrl::RemoveFragment) == shown) {
            // Blocked so that selecting the entry does not set the source again.
            const QSignalBlocker quiet(tree_);
            tree_->setCurrentItem(*it);
            return;
        }
    }
}

}  // namespace svk
