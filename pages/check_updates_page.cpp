#include "pages/check_updates_page.h"

#include <QKeyEvent>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "dialogs/show_message.h"
#include "platform/message_seam.h"
#include "resources/templates/check_updates_page_template.h"
#include "resources/window_messages.h"
#include "store/app_config.h"
#include "ui/text_codec.h"
#include "ui/window_message_event.h"
#include "update/product_version.h"
#include "update/update_config.h"
#include "update/update_texts.h"

namespace svk {

namespace ids = ui::check_updates_page;

CWindowHelpCheckUpdates::CWindowHelpCheckUpdates(QWidget* parent, std::string dataFolder)
    : CPageWindow(parent, ids::kDialogId, QSize(kMinimumWidth, kMinimumHeight)),
      checker_([this](bool finished, int checkNumber) {
          // On the checking thread: only post; the page reads the text when the message arrives.
          ui::postWindowMessage(this, WM_UPDATE_STATUS, finished ? 1 : 0, checkNumber);
      }) {
    settingsSource = [dataFolder = std::move(dataFolder)] {
        AppConfig config;
        const std::string path = appConfigPath(dataFolder);
        config.load(path);
        return updateSettingsFrom(config, kProductName, path);
    };
    if (auto* box = control<QTextEdit>(this, ids::kStatusBox)) {
        // The button face behind black text; links are drawn but lead nowhere.
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        palette.setColor(QPalette::Text, Qt::black);
        box->setPalette(palette);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        box->setAccessibleName(QStringLiteral("Status"));
        // Enter is ignored by the page (the box would otherwise press the default button).
        box->installEventFilter(this);
    }
    if (auto* bar = control<QProgressBar>(this, ids::kProgressBar)) {
        bar->setTextVisible(false);
        bar->setAccessibleName(QStringLiteral("Checking"));
    }
    showStatus(kUpdateInitialStatus);
    setIdle();
}

CWindowHelpCheckUpdates::~CWindowHelpCheckUpdates() {
    // Stop a running check before the page goes; its last messages are dropped with the page.
    checker_.cancel();
}

std::vector<std::pair<qsizetype, qsizetype>> CWindowHelpCheckUpdates::webAddresses(const QString& text) {
    static const QRegularExpression webAddress(QStringLiteral(R"((?:https?://|www\.)[^\s<>"']+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    std::vector<std::pair<qsizetype, qsizetype>> found;
    for (auto it = webAddress.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString address = m.captured();
        // A sentence may end right after the address: "visit www.example.test, to ..."
        while (!address.isEmpty() && QStringLiteral(".,;:!?)").contains(address.back())) address.chop(1);
        if (address.size() > 4) found.emplace_back(m.capturedStart(), address.size());
    }
    return found;
}

void CWindowHelpCheckUpdates::showStatus(const std::string& status) {
    shownStatus_ = status;
    auto* box = control<QTextEdit>(this, ids::kStatusBox);
    if (box == nullptr) return;
    // Plain text: nothing a server sends can become markup.
    QString text = ui::toQString(status);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box->setPlainText(text);
    // Web addresses look like links; with no link interaction they lead nowhere.
    QTextCharFormat link;
    link.setAnchor(true);
    link.setFontUnderline(true);
    link.setForeground(box->palette().color(QPalette::Link));
    QTextCursor cursor(box->document());
    for (const auto& [start, length] : webAddresses(text)) {
        link.setAnchorHref(text.mid(start, length));
        cursor.setPosition(static_cast<int>(start));
        cursor.setPosition(static_cast<int>(start + length), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(link);
    }
}

void CWindowHelpCheckUpdates::setIdle() {
    ui::enableControl(this, ids::kCancelButton, false);
    ui::enableControl(this, ids::kCheckButton, true);
    showBusy(false);
}

void CWindowHelpCheckUpdates::showBusy(bool busy) {
    // A check cannot tell how far it is: the bar runs as a busy indicator while one does, and an
    // idle bar that never fills would only puzzle.
    auto* bar = control<QProgressBar>(this, ids::kProgressBar);
    if (bar == nullptr) return;
    bar->setRange(0, busy ? 0 : 100);
    bar->setValue(0);
    bar->setVisible(busy);
}

void CWindowHelpCheckUpdates::onCommand(int id, int notification) {
    if (notification != ui::kNotifyClicked) return;
    if (id == ids::kCheckButton) startCheck();
    if (id == ids::kCancelButton) cancelCheck();
}

void CWindowHelpCheckUpdates::startCheck() {
    if (checker_.running()) return;
    ui::enableControl(this, ids::kCheckButton, false);
    ui::enableControl(this, ids::kCancelButton, true);
    showBusy(true);
    checkNumber_ = checker_.start(settingsSource ? settingsSource() : UpdateCheckSettings{});
}

void CWindowHelpCheckUpdates::cancelCheck() {
    if (!checker_.running()) return;
    if (!ui::AskYesNo(this, "Warning", "", "Do you want to abort checking?", kIconQuestion)) return;
    // The question may have waited while the check ended by itself; cancel then changes nothing.
    checker_.cancel();
    showStatus(checker_.status());
    setIdle();
}

intptr_t CWindowHelpCheckUpdates::onWindowMessage(int number, intptr_t wParam, intptr_t lParam) {
    if (number != WM_UPDATE_STATUS) return CPageWindow::onWindowMessage(number, wParam, lParam);
    if (lParam != checkNumber_) return 0;  // from a check that was cancelled before
    showStatus(checker_.status());
    if (wParam == 1) {
        checker_.wait();
        setIdle();
    }
    return 0;
}

void CWindowHelpCheckUpdates::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        cancelCheck();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return;  // ignored
    default:
        CPageWindow::keyPressEvent(event);
    }
}

bool CWindowHelpCheckUpdates::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return CPageWindow::eventFilter(watched, event);
}

}  // namespace svk
