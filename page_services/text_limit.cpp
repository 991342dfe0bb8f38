#include "page_services/text_limit.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <string>

namespace svk {

TextLimit::TextLimit(QPlainTextEdit* box, int limit) : QObject(box), box_(box), limit_(limit) {
    connect(box->document(), &QTextDocument::contentsChange, this, &TextLimit::onContentsChange);
    // After the edit is complete the document may be changed again.
    connect(box, &QPlainTextEdit::textChanged, this, &TextLimit::enforce);
}

int TextLimit::length(const QPlainTextEdit* box) {
    // The document counts one more character: the end of its last paragraph.
    return std::max(0, box->document()->characterCount() - 1);
}

void TextLimit::onContentsChange(int position, int /*removed*/, int added) {
    if (suspended_ > 0 || enforcing_ || added <= 0) return;
    lastInsertEnd_ = position + added;
    lastInsertLength_ = added;
}

void TextLimit::enforce() {
    if (suspended_ > 0 || enforcing_ || lastInsertEnd_ < 0) return;
    const int insertEnd = lastInsertEnd_;
    lastInsertEnd_ = -1;
    const int excess = length(box_) - limit_;
    if (excess <= 0) return;
    enforcing_ = true;
    QTextCursor cursor(box_->document());
    const int end = std::min(insertEnd, length(box_));
    cursor.setPosition(std::max(0, end - excess));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    enforcing_ = false;
    // The removal above is one more change; the box reports it to its page as usual.
    if (lastInsertLength_ > 1) emit pasteCut(excess);
}

TextLimit::Suspend::Suspend(TextLimit* limit) : limit_(limit) {
    if (limit_) ++limit_->suspended_;
}

TextLimit::Suspend::~Suspend() {
    if (limit_) --limit_->suspended_;
}

std::string pasteCutText(int limit, int characters) {
    const std::string left = characters == 1 ? "its last character was" : "its last " + std::to_string(characters) + " characters were";
    return "The text you pasted did not fit: this box holds at most " + std::to_string(limit) + " characters, so " +
           left + " left out.";
}

}  // namespace svk
