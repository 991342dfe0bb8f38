// The Help, About and Check for updates pages offscreen: the help viewer on the built Silvervaultkeeperstudio.chm
// (first topic, links, Back, Home, outside links, a damaged file), the About page's text and
// transparent logo, and the update page driven against loopback servers.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QTreeWidget>
#include <fstream>

#include "dialogs/common_box.h"
#include "pages/about_page.h"
#include "pages/check_updates_page.h"
#include "pages/help_page.h"
#include "resources/templates/about_page_template.h"
#include "resources/templates/check_updates_page_template.h"
#include "tests/support/loopback_server.h"
#include "tests/support/qt_waiting.h"
#include "tests/support/test_paths.h"
#include "ui/dialog_builder.h"
#include "ui/image_resources.h"

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace svk {
namespace {

QString builtHelpFile() { return QString::fromStdString(test::binaryDir() + "/help/Silvervaultkeeperstudio.chm"); }

// A page inside a visible panel, as the right panel holds it.
template <class Page>
struct Hosted {
    QWidget panel;
    Page* page;
    template <class... Args>
    explicit Hosted(Args&&... args) : page(new Page(&panel, std::forward<Args>(args)...)) {
        panel.resize(760, 560);
        panel.show();
    }
    void showPage(QSize size = {600, 480}) {
        page->resize(size);
        page->show();
        QApplication::processEvents();
    }
};

// ---------------------------------------------------------------------------- Help

// The Help page on the built help file, shown at `size`; its viewer found the file.
class HelpPage : public testing::Test {
protected:
    CHelpViewer* open(QSize size = {600, 480}) {
        h.page->setHelpFile(builtHelpFile());
        h.showPage(size);
        CHelpViewer* viewer = h.page->viewer();
        EXPECT_NE(viewer, nullptr);
        if (viewer != nullptr) {
            EXPECT_TRUE(viewer->errorText().isEmpty()) << viewer->errorText().toStdString();
        }
        return viewer;
    }
    CHelpViewer* openSmallest() { return open({CWindowHelp::kMinimumWidth, CWindowHelp::kMinimumHeight}); }

    Hosted<CWindowHelp> h;
};

TEST_F(HelpPage, NothingBeforeItIsShownThenTheViewerFillsThePage) {
    h.page->setHelpFile(builtHelpFile());
    h.page->resize(640, 500);
    h.page->update();
    QApplication::processEvents();
    EXPECT_FALSE(h.page->viewerShown());
    EXPECT_EQ(h.page->viewer(), nullptr);

    h.showPage({600, 480});
    ASSERT_TRUE(h.page->viewerShown());
    CHelpViewer* viewer = h.page->viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->objectName(), "Silvervaultkeeperstudio Help");
    EXPECT_TRUE(viewer->errorText().isEmpty()) << viewer->errorText().toStdString();
    for (QSize size : {QSize(550, 450), QSize(913, 377), QSize(1200, 900)}) {
        h.page->resize(size);
        EXPECT_EQ(viewer->geometry(), QRect(QPoint(0, 0), size));
    }
    // Showing it again creates nothing new.
    h.page->hide();
    h.page->show();
    EXPECT_EQ(h.page->viewer(), viewer);
}

TEST_F(HelpPage, ShowsTheIntroductionFollowsLinksGoesBackAndHome) {
    CHelpViewer* viewer = open({800, 600});
    ASSERT_NE(viewer, nullptr);

    // The first topic, with its picture and the contents beside it.
    EXPECT_EQ(viewer->currentTopic(), "/Introduction/introduction.html");
    QTextDocument* document = viewer->browser()->document();
    EXPECT_TRUE(document->toPlainText().contains("Silvervaultkeeperstudio encrypts texts and files"));
    const QVariant logo = document->resource(QTextDocument::ImageResource, QUrl("chm:/images/logo.png"));
    EXPECT_TRUE(logo.isValid());
    QTreeWidget* tree = viewer->contentsTree();
    ASSERT_GE(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Introduction");
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_FALSE(viewer->backAction()->isEnabled());

    // A click on the link "Encryption page" in the topic.
    QTextCursor link = document->find("Encryption page");
    ASSERT_FALSE(link.isNull());
    viewer->browser()->setTextCursor(link);
    viewer->browser()->ensureCursorVisible();
    const QRect where = viewer->browser()->cursorRect(link);
    QTest::mouseClick(viewer->browser()->viewport(), Qt::LeftButton, {}, where.center() - QPoint(where.width() / 2 + 4, 0));
    EXPECT_EQ(viewer->currentTopic(), "/Pages/encryption.html");
    EXPECT_EQ(tree->currentItem()->text(0), "Encryption");
    EXPECT_TRUE(viewer->backAction()->isEnabled());

    // A relative link between folders, then Back twice and Home.
    viewer->showLink(QUrl("../Security/formats.html"));
    EXPECT_EQ(viewer->currentTopic(), "/Security/formats.html");
    EXPECT_TRUE(document->toPlainText().contains("compatible"));
    viewer->backAction()->trigger();
    EXPECT_EQ(viewer->currentTopic(), "/Pages/encryption.html");
    viewer->backAction()->trigger();
    EXPECT_EQ(viewer->currentTopic(), "/Introduction/introduction.html");
    viewer->showLink(QUrl("../Troubleshooting/troubleshooting.html"));
    viewer->homeAction()->trigger();
    EXPECT_EQ(viewer->currentTopic(), "/Introduction/introduction.html");

    // Choosing a topic in the contents.
    const auto found = tree->findItems("Hot keys", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    tree->setCurrentItem(found[0]);
    EXPECT_EQ(viewer->currentTopic(), "/HotKeys/hot_keys.html");

    // Every topic of the contents opens with text of its own.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        tree->setCurrentItem(*it);
        EXPECT_FALSE(document->toPlainText().contains("Topic not found")) << (*it)->text(0).toStdString();
    }
}

// The contents pane is as wide as its longest title needs (up to half the viewer), so at the page's
// smallest size no title is cut short ("About and Check for updates", "The start-up password and locking").
TEST_F(HelpPage, ContentsTitlesAreShownWhole) {
    CHelpViewer* viewer = openSmallest();
    ASSERT_NE(viewer, nullptr);
    QTreeWidget* tree = viewer->contentsTree();
    QApplication::processEvents();
    const QFontMetrics metrics(tree->font());
    int checked = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++checked) {
        const QRect place = tree->visualItemRect(*it);
        const int textRight = place.left() + metrics.horizontalAdvance((*it)->text(0));
        EXPECT_LE(textRight, tree->viewport()->width()) << (*it)->text(0).toStdString();
        EXPECT_LE(textRight, place.right() + 1) << (*it)->text(0).toStdString();
    }
    EXPECT_GE(checked, 10);
    EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0) << "nothing hidden sideways";
    EXPECT_GE(viewer->browser()->width(), viewer->width() / 2 - 10) << "the topic keeps the larger part";
}

// At the page's smallest size every topic fits its pane's width: nothing, not even the logo on the
// first page, is cut at the right edge or has to be scrolled to sideways. Example command lines
// alone keep their lines whole.
bool holdsExampleLines(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.blockFormat().nonBreakableLines()) return true;
    return false;
}

TEST_F(HelpPage, EveryTopicFitsThePaneWidth) {
    CHelpViewer* viewer = openSmallest();
    ASSERT_NE(viewer, nullptr);
    QTreeWidget* tree = viewer->contentsTree();
    int checked = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        tree->setCurrentItem(*it);
        QApplication::processEvents();
        if (holdsExampleLines(*viewer->browser()->document())) continue;
        EXPECT_EQ(viewer->browser()->horizontalScrollBar()->maximum(), 0) << (*it)->text(0).toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 10);
    // Wider, the logo is shown at its own size again.
    viewer->home();
    h.page->resize(1200, 800);
    QApplication::processEvents();
    bool logoSeen = false;
    for (QTextBlock block = viewer->browser()->document()->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
            if (!image.isValid() || !image.name().endsWith("logo.png")) continue;
            logoSeen = true;
            EXPECT_EQ(image.width(), 355);
            EXPECT_EQ(image.height(), 140);
        }
    EXPECT_TRUE(logoSeen);
}

TEST_F(HelpPage, OutsideLinksGoToTheBrowserOtherSchemesNowhere) {
    CHelpViewer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    std::vector<QUrl> opened;
    viewer->openExternal = [&](const QUrl& url) { opened.push_back(url); };
    viewer->showLink(QUrl("https://www.rfc-editor.org/rfc/rfc9106"));
    viewer->showLink(QUrl("javascript:alert(1)"));
    viewer->showLink(QUrl("file:///etc/passwd"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://www.rfc-editor.org/rfc/rfc9106"));
    EXPECT_EQ(viewer->currentTopic(), "/Introduction/introduction.html");
    // A link to a topic the file does not hold says so in the topic pane.
    viewer->showLink(QUrl("missing.html"));
    EXPECT_TRUE(viewer->browser()->document()->toPlainText().contains("Topic not found"));
}

TEST_F(HelpPage, PrintsTheTopic) {
    CHelpViewer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    test::TempDir dir;
    const QString pdf = QString::fromStdString(dir.file("topic.pdf"));
    bool asked = false;
    viewer->choosePrinter = [&](QPrinter& printer) {
        asked = true;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    viewer->printAction()->trigger();
    EXPECT_TRUE(asked);
    EXPECT_EQ(test::readFileBytes(pdf.toStdString()).substr(0, 5), "%PDF-");
}

TEST_F(HelpPage, MissingOrDamagedFileGivesAMessage) {
    test::TempDir dir;
    const std::string whole = test::readFileBytes(builtHelpFile().toStdString());
    const std::string damaged = dir.file("Silvervaultkeeperstudio.chm");
    std::ofstream(damaged, std::ios::binary) << whole.substr(0, whole.size() / 2);
    struct Case {
        QString file;
        const char* says;
    } cases[] = {
        {QString::fromStdString(dir.file("missing.chm")), "could not be opened"},
        {QString::fromStdString(damaged), "is damaged"},
        {QString(), "could not be opened"},
    };
    for (const Case& c : cases) {
        Hosted<CWindowHelp> each;  // a page of its own for each file
        each.page->setHelpFile(c.file);
        each.showPage();
        CHelpViewer* viewer = each.page->viewer();
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->errorText().contains(c.says)) << viewer->errorText().toStdString();
        auto* label = viewer->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), viewer->errorText());
        EXPECT_FALSE(viewer->browser()->isVisible());
        viewer->homeAction()->trigger();
        viewer->printAction()->trigger();
        viewer->showLink(QUrl("../Pages/encryption.html"));
    }
}

// ---------------------------------------------------------------------------- About

TEST(AboutPage, NameVersionAndTransparentLogo) {
    Hosted<CWindowHelpAbout> h;
    h.showPage({600, 480});
    auto* box = ui::control<QLineEdit>(h.page, ui::about_page::kNameVersionBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Silvervaultkeeperstudio 3.0");
    EXPECT_TRUE(box->isReadOnly());

    const QImage shot = h.page->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage logo = ui::bitmapById(ui::kBitmapLogo).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(logo.size(), QSize(355, 140));
    const QColor background = h.page->palette().color(h.page->backgroundRole());
    int transparent = 0, drawn = 0, blue = 0;
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            const QColor seen = shot.pixelColor(CWindowHelpAbout::kLogoPosition + QPoint(x, y));
            if (seen == QColor(0, 0, 255)) ++blue;
            if (qAlpha(logo.pixel(x, y)) == 0) {
                // The blue background lets the page show through.
                EXPECT_EQ(seen.rgb(), background.rgb()) << x << "," << y;
                ++transparent;
            } else if (qAlpha(logo.pixel(x, y)) == 255 && seen.rgb() != background.rgb()) {
                ++drawn;
            }
        }
        if (testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(blue, 0);
    EXPECT_GT(transparent, 355 * 140 / 3);
    EXPECT_GT(drawn, 1000);
}

// ---------------------------------------------------------------------------- Check for updates

namespace ids = ui::check_updates_page;

UpdateCheckSettings loopback(std::uint16_t port) {
    UpdateCheckSettings settings;
    settings.serverName = "127.0.0.1";
    settings.port = port;
    settings.requestHost = "www.request-host.test";
    settings.webAddress = "www.fernbrook.test";
    settings.productName = "Silvervaultkeeperstudio";
    return settings;
}

// Processes events until the condition holds.
void waitUntil(const std::function<bool()>& condition) { ASSERT_TRUE(test::waitUntil(condition, 60000)); }

// Answers the next question box with Yes or No once it is shown.
void answerNextQuestion(bool yes, QString* text = nullptr) {
    test::whenModalOpens<ui::CCommonBox>([yes, text](ui::CCommonBox* box) {
        if (text != nullptr) *text = box->windowTitle() + "|" + box->textArea()->text();
        QTest::mouseClick(ui::control<QPushButton>(box, yes ? 1 : 2), Qt::LeftButton);
    });
}

struct UpdatePage : Hosted<CWindowHelpCheckUpdates> {
    // The data folder whose configuration file names the update server; the tests that run a
    // check against a loopback server replace the page's source of settings.
    explicit UpdatePage(const std::string& dataFolder = "") : Hosted(dataFolder) {}
    QTextEdit* status() const { return ui::control<QTextEdit>(page, ids::kStatusBox); }
    QPushButton* check() const { return ui::control<QPushButton>(page, ids::kCheckButton); }
    QPushButton* cancel() const { return ui::control<QPushButton>(page, ids::kCancelButton); }
    QProgressBar* bar() const { return ui::control<QProgressBar>(page, ids::kProgressBar); }
    void finish() {
        waitUntil([this] { return check()->isEnabled(); });
    }
};

TEST(CheckUpdatesPage, RunsACheckAndShowsTheStatusAsPlainText) {
    UpdatePage p;
    p.showPage();
    EXPECT_EQ(p.status()->toPlainText(), "Please click the 'Check for updates' button");
    EXPECT_TRUE(p.check()->isEnabled());
    EXPECT_FALSE(p.cancel()->isEnabled());

    test::LoopbackServer server(test::LoopbackServer::Behaviour::Answer,
                                "HTTP/1.0 200 OK\r\n\r\n<b>New</b> &amp; see www.example.test/get\n\n3.1;2.9;n\n");
    p.page->settingsSource = [&] { return loopback(server.port()); };
    // The bar runs as a busy indicator while a check runs, and is hidden otherwise.
    EXPECT_TRUE(p.bar()->isHidden());
    QTest::mouseClick(p.check(), Qt::LeftButton);
    EXPECT_FALSE(p.check()->isEnabled());
    EXPECT_TRUE(p.cancel()->isEnabled());
    EXPECT_TRUE(p.bar()->isVisible());
    EXPECT_EQ(p.bar()->maximum(), 0);
    p.finish();
    EXPECT_FALSE(p.cancel()->isEnabled());
    EXPECT_TRUE(p.bar()->isHidden());
    const std::string expected =
        "<b>New</b> &amp; see www.example.test/get\r\n\r\n\r\n"
        "The latest version of Silvervaultkeeperstudio is 3.1\r\n"
        "You have Silvervaultkeeperstudio 3.0\r\n"
        "We recommend you to visit www.fernbrook.test, to download and install the latest version\r\n\r\n";
    EXPECT_EQ(p.page->shownStatus(), expected);
    QString shown = QString::fromStdString(expected);
    shown.replace("\r\n", "\n");
    EXPECT_EQ(p.status()->toPlainText(), shown);
    // Web addresses look like links and lead nowhere; the server's markup stays text.
    QStringList links;
    for (QTextBlock block = p.status()->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor()) links << it.fragment().charFormat().anchorHref();
    EXPECT_EQ(links, QStringList({"www.example.test/get", "www.fernbrook.test"}));
    EXPECT_FALSE(p.status()->textInteractionFlags() & Qt::LinksAccessibleByMouse);
    // Enter does not start another check.
    const int requests = static_cast<int>(server.requests().size());
    QTest::keyClick(p.status(), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(static_cast<int>(server.requests().size()), requests);
}

TEST(CheckUpdatesPage, CancelAsksWaitsAndTheNextCheckRunsNormally) {
    UpdatePage p;
    p.showPage();
    {
        test::LoopbackServer slow(test::LoopbackServer::Behaviour::Silent);
        p.page->settingsSource = [&] { return loopback(slow.port()); };
        p.check()->click();
        waitUntil([&] { return p.page->shownStatus().find("Getting information") != std::string::npos; });

        // No: the check goes on.
        QString asked;
        answerNextQuestion(false, &asked);
        QTest::mouseClick(p.cancel(), Qt::LeftButton);
        EXPECT_EQ(asked, "Warning|Do you want to abort checking?");
        EXPECT_TRUE(p.page->checkRunning());
        EXPECT_TRUE(p.cancel()->isEnabled());

        // Yes (through Escape): the page waits for the thread and shows where it ended.
        answerNextQuestion(true);
        QTest::keyClick(p.page, Qt::Key_Escape);
        EXPECT_FALSE(p.page->checkRunning());
        EXPECT_TRUE(p.check()->isEnabled());
        EXPECT_FALSE(p.cancel()->isEnabled());
        EXPECT_EQ(p.page->shownStatus(),
                  "Connecting to www.fernbrook.test ...\r\nConnected\r\nGetting information\r\nFailed\r\n"
                  "Please visit www.fernbrook.test to download the latest version\r\n");
    }
    test::LoopbackServer server(test::LoopbackServer::Behaviour::Answer, "HTTP/1.0 200 OK\r\n\r\n\n\n3.0;2.0\n");
    p.page->settingsSource = [&] { return loopback(server.port()); };
    p.check()->click();
    p.finish();
    EXPECT_EQ(p.page->shownStatus(),
              "The latest version of Silvervaultkeeperstudio is 3.0\r\nYou have the latest version\r\n");
    // Escape while nothing runs asks nothing.
    QTest::keyClick(p.page, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(CheckUpdatesPage, WithoutAServerItSaysWhereToSetOne) {
    // The page's own source of settings: the configuration file of the data folder, here one
    // without an update server.
    test::TempDir folder;
    UpdatePage p(QDir(QString::fromStdString(folder.path())).canonicalPath().toStdString());
    p.showPage();
    p.check()->click();
    p.finish();
    EXPECT_EQ(p.page->shownStatus(), "No update server is configured for this installation.\r\n"
                                     "To check for updates, name the server in " +
                                         QDir(QString::fromStdString(folder.path())).canonicalPath().toStdString() +
                                         "/Silvervaultkeeperstudio.conf with a line update.server=HOST (or "
                                         "HOST:PORT).\r\n");
    EXPECT_TRUE(p.bar()->isHidden());
    EXPECT_FALSE(p.cancel()->isEnabled());
}

TEST(CheckUpdatesPage, ClosingThePageDuringACheckStopsIt) {
    test::LoopbackServer slow(test::LoopbackServer::Behaviour::Silent);
    QPointer<CWindowHelpCheckUpdates> page;
    {
        UpdatePage p;
        p.showPage();
        page = p.page;
        p.page->settingsSource = [&] { return loopback(slow.port()); };
        p.check()->click();
        waitUntil([&] { return p.page->shownStatus().find("Getting information") != std::string::npos; });
        // The check is under way, its request at the server, when the page goes.
        EXPECT_TRUE(p.page->checkRunning());
        EXPECT_TRUE(test::waitUntil([&] { return slow.requests().size() == 1; }, 60000));
    }
    // The messages of the stopped check find no page, and nothing is shown for them.
    QApplication::processEvents();
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace svk
