#include "page_services/text_page_layout.h"

#include <QWidget>

#include "ui/dialog_builder.h"

namespace svk {

void layoutTextPage(QWidget* page, const TextPageLayoutIds& ids, QSize client) {
    const int w = client.width();
    const int h = client.height();
    const int boxHeight = (h - 142) / 2;  // truncates towards zero, as the rule wants
    auto place = [page](int id, int x, int y, int cx, int cy) {
        if (QWidget* c = ui::controlById(page, id)) c->setGeometry(x, y, cx, cy);
    };
    place(ids.inputBox, 6, 63, w - 10, boxHeight);
    place(ids.resultLabel, 9, boxHeight + 71, ids.resultLabelWidth, 13);
    place(ids.resultBox, 6, boxHeight + 88, w - 10, boxHeight);
    place(ids.clearButton, 9, h - 30, 100, 23);
    place(ids.copyButton, 114, h - 30, 100, 23);
    place(ids.runAndCopyButton, w - 314, h - 30, 150, 23);
    place(ids.runButton, w - 159, h - 30, 150, 23);
    // Between the result box (its bottom at h - 54 at most) and the buttons.
    place(ids.jobNote, 9, h - 48, w - 18, 15);
}

}  // namespace svk
