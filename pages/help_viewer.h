#pragma once
// CHelpViewer: the help viewer the Help page embeds. It reads the compiled help file (Silvervaultkeeperstudio.chm)
// through chmlib and shows it in three panes: a toolbar with Back, Home and Print, the contents
// tree of the file's "Table of Contents.hhc", and the topic in a QTextBrowser with its pictures and
// its links between topics. Links to web addresses open in the browser; nothing in the help runs
// scripts (a QTextBrowser has none). A missing or damaged file leaves a message in place of the
// panes.
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace svk {

class ChmFile;
struct HelpContentsEntry;

// The window type name of the viewer (its object and accessible name).
inline constexpr char kHelpWindowTypeName[] = "Silvervaultkeeperstudio Help";
// Inside the help file.
inline constexpr char kHelpContentsPath[] = "/Table of Contents.hhc";
inline constexpr char kHelpHomeTopic[] = "/Introduction/introduction.html";
// Topics are addressed as chm:/FOLDER/FILE.html, so that relative links resolve as in the file.
inline constexpr char kHelpUrlScheme[] = "chm";

// The topic pane: every resource comes from the help file.
class CHelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit CHelpBrowser(QWidget* parent);
    void setHelpFile(const ChmFile* file) { file_ = file; }
    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Pictures wider than the pane are drawn narrower (keeping their shape), never cut.
    void fitImages();

    const ChmFile* file_ = nullptr;
};

class CHelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit CHelpViewer(QWidget* parent);
    ~CHelpViewer() override;

    // Opens the help file and shows its contents and the home topic. False: the file is missing or
    // damaged, and the viewer shows errorText() instead of its panes.
    bool open(const QString& path);
    QString errorText() const { return error_; }

    // Shows a topic: a path inside the file, or a link relative to the current topic. Web
    // addresses go to openExternal; other schemes are ignored.
    void showLink(const QUrl& link);
    void home();
    void back();
    // Prints the current topic; without a printer the print dialog asks for one.
    void print(QPrinter* printer = nullptr);

    // The path of the topic shown ("/Pages/encryption.html"), "" before a topic was shown.
    QString currentTopic() const;
    CHelpBrowser* browser() const { return browser_; }
    QTreeWidget* contentsTree() const { return tree_; }
    QAction* backAction() const { return backAction_; }
    QAction* homeAction() const { return homeAction_; }
    QAction* printAction() const { return printAction_; }

    // Opens web addresses; QDesktopServices::openUrl unless a test replaces it.
    std::function<void(const QUrl&)> openExternal;
    // Chooses the printer (the print dialog unless a test replaces it); false cancels.
    std::function<bool(QPrinter&)> choosePrinter;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fail(const QString& text);
    void fitContentsPane();
    void fillTree(const std::vector<HelpContentsEntry>& entries, QTreeWidgetItem* parent);
    void syncTree();

    std::unique_ptr<ChmFile> file_;
    QString error_;
    QToolBar* toolbar_;
    QAction* backAction_;
    QAction* homeAction_;
    QAction* printAction_;
    QSplitter* splitter_;
    QTreeWidget* tree_;
    CHelpBrowser* browser_;
    QLabel* message_;
    bool contentsSizedByUser_ = false;
};

// chm:/PATH for a path inside the help file (a "FILE.chm::" prefix of contents entries dropped).
QUrl helpTopicUrl(const QString& pathInFile);

}  // namespace svk
