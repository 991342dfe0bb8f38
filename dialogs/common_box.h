#pragma once
// What the message, question and wait boxes share: a caption, a small title-bar icon chosen by
// number, the text in a titled frame, and a height fitted to the text.
//
// Layout in client pixels, h = lines of the wrapped text x line height:
//   text (15, 20, Wt x h), frame from (5, 0) to (Wf, h + 30), buttons at y h + 35, 20 high,
//   client height h + 60 (h + 35 for the wait box, which has no buttons to make room for),
//   width = outer width - 6 (the 3-pixel dialog frame on each side of the
//   outer widths 335 and 300; the window manager adds its own decoration around the client).
// The line height is that of the application's default font (height plus leading), which is a
// little larger than the lines of the box's own font, so some space stays below the text.
#include <string>

#include "dialogs/box_text_area.h"
#include "ui/dialog_builder.h"
#include "ui/group_frame.h"

namespace svk::ui {

struct BoxGeometry {
    int textWidth;   // Wt
    int frameRight;  // Wf
    int outerWidth;
    int belowFrame;  // client pixels under the frame: the button row, or a margin as wide as above
};

inline constexpr BoxGeometry kMessageBoxGeometry{300, 325, 335, 30};
inline constexpr BoxGeometry kAnswerBoxGeometry{265, 290, 300, 30};
inline constexpr BoxGeometry kWaitBoxGeometry{265, 290, 300, 5};
inline constexpr int kBoxFrameAllowance = 6;
inline constexpr int kBoxTextLeft = 15;
inline constexpr int kBoxTextTop = 20;

// Results of the modal boxes.
inline constexpr int kBoxResultOk = 1;      // "Ok", "Yes"
inline constexpr int kBoxResultCancel = 2;  // "No", Enter in the question box, Escape, close

class CCommonBox : public CDialogBox {
    Q_OBJECT
public:
    CBoxTextArea* textArea() const { return text_; }
    CGroupFrame* frame() const { return frame_; }
    int lineCount() const { return lines_; }
    int lineHeight() const { return lineHeight_; }
    int textHeight() const { return lines_ * lineHeight_; }  // h

    // Line height used for every box: the default font's height plus its leading.
    static int defaultLineHeight();
    // The box font: the stand-in for "MS Sans Serif" 11 pixels, normal weight.
    static QFont boxFont();

protected:
    // Builds the template, then lays out text and frame and sizes the window (buttons are the
    // subclass's). Centring over the owner's window happens when the box is shown.
    CCommonBox(QWidget* owner, int templateId, BoxGeometry geometry, const std::string& caption,
               const std::string& groupTitle, const std::string& text, int icon, Qt::WindowFlags flags);

    void showEvent(QShowEvent* event) override;

private:
    CBoxTextArea* text_ = nullptr;
    CGroupFrame* frame_ = nullptr;
    int lines_ = 1;
    int lineHeight_ = 0;
    bool centred_ = false;
};

}  // namespace svk::ui
