#pragma once
// The main window's toolbar (id 152): seven flat buttons with 40 x 32 pictures and texts below
// them, two of them disabled gaps. Pressed states are set by the commands only, never by a click,
// and behave like a radio group; an etched line runs along the bottom.
#include <QToolBar>
#include <map>
#include <vector>

class QToolButton;

namespace svk {

class CMainToolbar : public QToolBar {
    Q_OBJECT
public:
    // `locked`: the stored passwords start locked, the lock button reads "Unlock".
    explicit CMainToolbar(bool locked, QWidget* parent = nullptr);

    // Releases the buttons of the radio group, then presses the button of `command`.
    void pressButton(int command);
    void releaseButton(int command);
    bool isPressed(int command) const;
    QToolButton* button(int command) const;
    // The seven buttons left to right, the two gaps included.
    const std::vector<QToolButton*>& buttons() const { return allButtons_; }
    // Commands of the pressed buttons (for tests and the state after a command).
    std::vector<int> pressedCommands() const;
    void setLockText(bool locked);

signals:
    void commandClicked(int command);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* addButton(int command, int bitmapId, const QString& text, bool enabled);

    std::map<int, QToolButton*> buttons_;  // the gaps are not in the map
    std::vector<QToolButton*> allButtons_;  // left to right, gaps included
};

}  // namespace svk
