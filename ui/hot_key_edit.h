#pragma once
// A box that takes one key combination (modifiers and a key) when the user presses it, and shows it
// as text ("Ctrl + Alt + E"; "None" when empty). Backspace and Delete without modifier clear it;
// Escape and Enter go on to the dialog. Keys of the numeric keypad keep Qt::KeypadModifier ("Num 1"). Converting to the stored hot-key value is the platform
// layer's job.
#include <QKeyCombination>
#include <QLineEdit>

namespace svk::ui {

class CHotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CHotKeyEdit(QWidget* parent = nullptr);

    // Key and modifiers; Qt::Key_unknown without modifiers when empty.
    QKeyCombination keyCombination() const { return combination_; }
    // Shows it; raises no change when it is the current one.
    void setKeyCombination(QKeyCombination combination);
    bool isEmpty() const { return combination_.key() == Qt::Key_unknown; }
    void clearKeyCombination() { setKeyCombination(QKeyCombination(Qt::Key_unknown)); }

    // Text shown for a combination.
    static QString describe(QKeyCombination combination);

signals:
    void keyCombinationChanged(QKeyCombination combination);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QKeyCombination combination_{Qt::Key_unknown};
};

}  // namespace svk::ui
