/*
 * Builds the main window's toolbar from seven checkable buttons: five commands and two disabled
 * gaps. A click only emits commandClicked, and the pressed states change only through pressButton
 * and releaseButton. buttons_ finds a button by its command, and allButtons_ keeps the
 * left-to-right order used for sizing. paintEvent draws the etched line in the bottom margin.
 */
#include "shell/main_toolbar.h"

#include <QPainter>
#include <QToolButton>

#include "shell/command_ids.h"
#include "ui/dialog_builder.h"
#include "ui/image_resources.h"

namespace svk {

namespace {

// The texts of the toolbar, by their numbers 0 to 7.
const char* const kToolbarTexts[] = {"Tools", "Help", "Separator", "Lock", "Separator", "Save", "Exit", "Unlock"};
constexpr QSize kImageSize(40, 32);
// Buttons released before a command presses one.
constexpr int kRadioGroup[] = {kCmdTools, kCmdHelp, kCmdSave, kCmdLock, kCmdExit};
// Room below the buttons for the etched line.
constexpr int kBottomMargin = 5;

// A clicked button keeps its pressed state: the command decides.
class ToolbarButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    // QAbstractButton calls nextCheckState on a click. Left empty, a click never toggles the
    // check, so only setChecked changes it.
    void nextCheckState() override {}
};

}  // namespace

CMainToolbar::CMainToolbar(bool locked, QWidget* parent) : QToolBar(parent) {
    ui::setControlId(this, kToolbarId);
    setMovable(false);
    setFloatable(false);
    setIconSize(kImageSize);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The 5-pixel margin leaves room for the two lines that paintEvent draws at height-4 and
    // height-3.
    setContentsMargins(0, 0, 0, kBottomMargin);

    addButton(kCmdTools, ui::kBitmapToolbarTools, kToolbarTexts[0], true);
    addButton(kCmdHelp, ui::kBitmapToolbarHelp, kToolbarTexts[1], true);
    // A gap has no icon, no text and no map entry, so it emits nothing.
    addButton(kCmdGap, 0, {}, false);
    // Index 7 reads "Unlock" and index 3 reads "Lock". setLockText uses the same rule.
    addButton(kCmdLock, ui::kBitmapToolbarLock, kToolbarTexts[locked ? 7 : 3], true);
    addButton(kCmdGap, 0, {}, false);
    addButton(kCmdSave, ui::kBitmapToolbarSave, kToolbarTexts[5], true);
    addButton(kCmdExit, ui::kBitmapToolbarExit, kToolbarTexts[6], true);

    // One width for all, as in a toolbar of uniform buttons, gaps included.
    QSize uniform;
    // The largest width and the largest height are taken separately. For example, hints of 60x50
    // and 48x52 give 60x52.
    for (QToolButton* child : allButtons_) uniform = uniform.expandedTo(child->sizeHint());
    for (QToolButton* child : allButtons_) child->setFixedSize(uniform);

    // Tools starts pressed.
    pressButton(kCmdTools);
}

QToolButton* CMainToolbar::addButton(int command, int bitmapId, const QString& text, bool enabled) {
    auto* button = new ToolbarButton(this);
    button->setAutoRaise(true);
    // Checkable, so setChecked can show the pressed state.
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(kImageSize);
    if (bitmapId != 0) button->setIcon(QIcon(ui::bitmapById(bitmapId)));
    button->setText(text);
    button->setEnabled(enabled);
    button->setFocusPolicy(Qt::NoFocus);
    addWidget(button);
    allButtons_.push_back(button);
    // Both gaps share kCmdGap, so the map leaves them out.
    if (command != kCmdGap) {
        buttons_[command] = button;
        connect(button, &QToolButton::clicked, this, [this, command] { emit commandClicked(command); });
    }
    return button;
}

void CMainToolbar::pressButton(int command) {
    // An unknown command still releases the whole group and presses nothing.
    for (int member : kRadioGroup) releaseButton(member);
    if (QToolButton* target = button(command)) target->setChecked(true);
}

void CMainToolbar::releaseButton(int command) {
    if (QToolButton* target = button(command)) target->setChecked(false);
}

bool CMainToolbar::isPressed(int command) const {
    const QToolButton* target = button(command);
    return target != nullptr && target->isChecked();
}

QToolButton* CMainToolbar::button(int command) const {
    const auto found = buttons_.find(command);
    // Unknown commands and kCmdGap give null, and every caller here checks for it.
    return found == buttons_.end() ? nullptr : found->second;
}

std::vector<int> CMainToolbar::pressedCommands() const {
    std::vector<int> pressed;
    // std::map iterates in ascending command order, so the result is sorted by id.
    for (const auto& [command, target] : buttons_)
        if (target->isChecked()) pressed.push_back(command);
    return pressed;
}

void CMainToolbar::setLockText(bool locked) {
    if (QToolButton* target = button(kCmdLock)) target->setText(kToolbarTexts[locked ? 7 : 3]);
}

void CMainToolbar::paintEvent(QPaintEvent* event) {
    QToolBar::paintEvent(event);
    // The etched line: shadow 4 pixels above the bottom edge, highlight below it, across the
    // whole width and one pixel past it.
    QPainter painter(this);
    // For a height of 50, the shadow is drawn at row 46 and the highlight at row 47.
    const int y = height() - 4;
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, y, width(), y);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, y + 1, width(), y + 1);
}

}  // namespace svk
