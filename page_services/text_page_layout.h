#pragma once
// Resize rule shared by the Encryption and the Decryption page: the Text-mode boxes share the
// height, the buttons keep to the bottom edge; the File-mode controls keep their template places.
// The job note stays right above the buttons: at its template place it would lie on the result
// box of a page taller than the template.
#include <QSize>

class QWidget;

namespace svk {

struct TextPageLayoutIds {
    int inputBox;
    int resultLabel;
    int resultBox;
    int clearButton;
    int copyButton;
    int runAndCopyButton;
    int runButton;
    int resultLabelWidth;  // pixels
    int jobNote;
};

void layoutTextPage(QWidget* page, const TextPageLayoutIds& ids, QSize client);

}  // namespace svk
