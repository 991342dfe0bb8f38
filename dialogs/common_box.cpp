#include "dialogs/common_box.h"

#include <QApplication>
#include <QFontMetrics>

#include "dialogs/window_placement.h"
#include "resources/dialog_templates.h"
#include "ui/image_resources.h"
#include "ui/text_codec.h"

namespace svk::ui {

int CCommonBox::defaultLineHeight() {
    const QFontMetrics metrics(QApplication::font());
    return metrics.height() + std::max(0, metrics.leading());
}

QFont CCommonBox::boxFont() { return dialogFont("MS Sans Serif", 8); }

CCommonBox::CCommonBox(QWidget* owner, int templateId, BoxGeometry geometry, const std::string& caption,
                       const std::string& groupTitle, const std::string& text, int icon,
                       Qt::WindowFlags flags)
    : CDialogBox(owner, flags) {
    if (const DialogTemplate* t = findDialogTemplate(templateId)) buildFromTemplate(*t);
    // Small icon, title, font.
    setWindowIcon(iconById(icon));  // a number without picture leaves the box without icon
    setWindowTitle(toQString(caption));
    setFont(boxFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    // The text, wrapped at the text width; its lines give the height h; a single line is centred.
    text_ = new CBoxTextArea(this);
    text_->setText(toQString(text));
    lines_ = text_->lineCount(geometry.textWidth);
    // Never smaller than the box font's own lines, so no drawn line is cut off.
    lineHeight_ = std::max(defaultLineHeight(), QFontMetrics(font()).lineSpacing());
    const int h = textHeight();
    text_->setGeometry(kBoxTextLeft, kBoxTextTop, geometry.textWidth, h);
    text_->setCentered(lines_ == 1);

    // The frame from (5, 0) to (frame right, h + 30).
    frame_ = new CGroupFrame(toQString(groupTitle), this);
    frame_->setGeometry(QRect(QPoint(5, 0), QPoint(geometry.frameRight - 1, h + 30 - 1)));
    frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame_->lower();

    // The window size (centring follows when shown).
    setFixedSize(geometry.outerWidth - kBoxFrameAllowance, h + 30 + geometry.belowFrame);
}

void CCommonBox::showEvent(QShowEvent* event) {
    if (!centred_) {
        centreBoxOver(this, parentWidget());
        centred_ = true;
    }
    CDialogBox::showEvent(event);
}

}  // namespace svk::ui
