#pragma once
// The text of a common box: wrapped at its width (at word boundaries, long words anywhere), line
// breaks kept, drawn in black, no input and no focus. It counts its own lines, so the box's height
// fits exactly what it draws.
#include <QString>
#include <QWidget>

namespace svk::ui {

class CBoxTextArea : public QWidget {
    Q_OBJECT
public:
    explicit CBoxTextArea(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }

    // One-line texts are centred, longer ones left-aligned.
    void setCentered(bool centered);
    bool isCentered() const { return centered_; }

    // Lines the text takes at that width with the widget's font (at least one).
    int lineCount(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool centered_ = false;
};

}  // namespace svk::ui
