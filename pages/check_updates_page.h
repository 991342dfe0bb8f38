#pragma once
// CWindowHelpCheckUpdates: the update-check page (dialog 134): the status box, a progress bar that
// runs as a busy indicator while a check runs (hidden otherwise), "Check for updates" and "Cancel".
//
// "Check for updates" starts the check (update/update_check.h) on its own thread; the thread
// reports by posting WM_UPDATE_STATUS (first parameter 0 progress, 1 finished; second the number
// of the check), and the page then shows the status text it reads under the checker's lock. Status
// texts are shown as plain text: nothing the server sends is markup, and web addresses in them
// look like links but do nothing when clicked. "Cancel" (or Escape) asks, then sets the
// cancellation request and waits for the thread.
#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pages/page_window.h"
#include "update/update_check.h"

namespace svk {

class CWindowHelpCheckUpdates : public CPageWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 500;
    static constexpr int kMinimumHeight = 450;

    // `dataFolder`: the installation's data folder, whose Silvervaultkeeperstudio.conf names the
    // update server.
    CWindowHelpCheckUpdates(QWidget* parent, std::string dataFolder);
    ~CWindowHelpCheckUpdates() override;

    // Where each check goes: by default Silvervaultkeeperstudio.conf of the data folder over the
    // built-in defaults.
    std::function<UpdateCheckSettings()> settingsSource;

    bool checkRunning() const { return checker_.running(); }
    // The text shown in the status box (line ends as the checker wrote them).
    const std::string& shownStatus() const { return shownStatus_; }

    // Where the web addresses of a text are (start, length): shown as links in the status box.
    static std::vector<std::pair<qsizetype, qsizetype>> webAddresses(const QString& text);

protected:
    void onCommand(int id, int notification) override;
    intptr_t onWindowMessage(int number, intptr_t wParam, intptr_t lParam) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startCheck();
    void cancelCheck();
    void showStatus(const std::string& status);
    void setIdle();
    void showBusy(bool busy);

    UpdateChecker checker_;
    // The number of the current check: a message of an earlier one never ends it.
    int checkNumber_ = 0;
    std::string shownStatus_;
};

}  // namespace svk
