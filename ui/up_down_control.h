#pragma once
// The small up/down arrow pair attached to the edit box before it: the arrows (and the arrow keys
// in the edit) step the number in the edit within the range.
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace svk::ui {

class CUpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit CUpDownControl(QWidget* parent = nullptr);

    // The edit whose number the arrows step; the builder attaches the control before this one.
    void setBuddy(QLineEdit* buddy);
    QLineEdit* buddy() const { return buddy_; }

    void setRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    // The buddy's number clamped to the range (the minimum without buddy).
    int value() const;
    // Writes the number into the buddy (unchanged text: no event).
    void setValue(int value);

    // One step up (+1) or down (-1), as the arrows do.
    void step(int delta);

signals:
    void valueChanged(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QLineEdit> buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 100;
};

}  // namespace svk::ui
