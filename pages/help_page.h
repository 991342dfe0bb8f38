#pragma once
// CWindowHelp: the Help page (dialog 135), an empty page that the help viewer fills.
//
// The viewer is created when the page is first shown (its initialisation): it opens the help file
// on its contents and the introduction. From then on it fills the page at every size; before, a
// resize or a paint does nothing. It is closed with the page.
#include <QPointer>
#include <QString>

#include "pages/help_viewer.h"
#include "pages/page_window.h"

namespace svk {

class CWindowHelp : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 550;
    static constexpr int kMinimumHeight = 450;

    explicit CWindowHelp(QWidget* parent);

    // The help file to open (Silvervaultkeeperstudio.chm beside the program); set before the page is first shown.
    void setHelpFile(const QString& path) { helpFile_ = path; }
    const QString& helpFile() const { return helpFile_; }

    // Creates the viewer and opens the help file, once; the first showing calls it.
    void initialise();
    bool viewerShown() const { return viewerShown_; }
    // Null before the initialisation.
    CHelpViewer* viewer() const { return viewer_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString helpFile_;
    bool viewerShown_ = false;
    QPointer<CHelpViewer> viewer_;
};

}  // namespace svk
