/*
 * Records one key combination from the user's key presses and shows it as text. keyPressEvent
 * sorts each press into passing on, clearing, previewing held modifiers or storing.
 * setKeyCombination keeps the value and emits keyCombinationChanged only when it differs. describe
 * builds every shown text, and keyReleaseEvent replaces a modifier preview with it again.
 */
#include "ui/hot_key_edit.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace svk::ui {

namespace {

bool isModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

QString modifierText(Qt::KeyboardModifiers modifiers) {
    QString text;
    if (modifiers & Qt::ControlModifier) text += QStringLiteral("Ctrl + ");
    if (modifiers & Qt::ShiftModifier) text += QStringLiteral("Shift + ");
    if (modifiers & Qt::AltModifier) text += QStringLiteral("Alt + ");
    return text;
}

constexpr Qt::KeyboardModifiers kKeptModifiers = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
// The keypad's keys are keys of their own (they have codes of their own in the stored value).
constexpr Qt::KeyboardModifiers kKeptWithKey = kKeptModifiers | Qt::KeypadModifier;

}  // namespace

CHotKeyEdit::CHotKeyEdit(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);  // typed characters do not become text; keyPressEvent reads the keys
    setContextMenuPolicy(Qt::NoContextMenu);
    setText(describe(combination_));
}

QString CHotKeyEdit::describe(QKeyCombination combination) {
    if (combination.key() == Qt::Key_unknown) return QStringLiteral("None");
    // Keypad keys get "Num " between the modifier text and the key name, so Ctrl with keypad 1
    // reads "Ctrl + Num 1".
    const QString keypad = combination.keyboardModifiers().testFlag(Qt::KeypadModifier) ? QStringLiteral("Num ") : QString();
    return modifierText(combination.keyboardModifiers()) + keypad +
           QKeySequence(combination.key()).toString(QKeySequence::NativeText);
}

void CHotKeyEdit::setKeyCombination(QKeyCombination combination) {
    // A value without a key drops its modifiers, so Ctrl with Key_unknown equals the stored empty
    // value and clearing an empty box emits nothing.
    if (combination.key() == Qt::Key_unknown) combination = QKeyCombination(Qt::Key_unknown);
    const bool changed = combination != combination_;
    combination_ = combination;
    setText(describe(combination_));
    if (changed) emit keyCombinationChanged(combination_);
}

void CHotKeyEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Only Ctrl, Shift and Alt count for these checks and the preview; Meta is never shown or
    // stored.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & kKeptModifiers;
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->ignore();  // the dialog's cancel and default buttons
        return;
    }
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && modifiers == Qt::NoModifier) {
        clearKeyCombination();
        return;
    }
    // A press without a usable key code leaves the stored value alone, just like a lone modifier.
    if (isModifierKey(key) || key == 0 || key == Qt::Key_unknown) {
        // Only modifiers so far: show them, keep the value.
        setText(modifiers == Qt::NoModifier ? describe(combination_) : modifierText(modifiers));
        return;
    }
    // The stored modifiers also keep the keypad flag, unlike the preview, so keypad keys stay
    // distinct from the main row.
    setKeyCombination(QKeyCombination(event->modifiers() & kKeptWithKey, static_cast<Qt::Key>(key)));
}

void CHotKeyEdit::keyReleaseEvent(QKeyEvent* event) {
    // Letting go of a modifier ends the preview from keyPressEvent and shows the stored value
    // again.
    if (isModifierKey(event->key())) setText(describe(combination_));
    QLineEdit::keyReleaseEvent(event);
}

}  // namespace svk::ui
