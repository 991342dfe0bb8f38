#include "page_services/page_clipboard.h"

#include "platform/qt/qt_clipboard.h"

namespace svk {

namespace {

constexpr char kClipboardUnavailable[] = "The clipboard is temporarily unavailable";
constexpr char kClipboardCannotEmpty[] = "The clipboard cannot be emptied";

}  // namespace

platform::ClipboardStatus SystemClipboard::putText(const QString& text, bool secret) {
    return platform::writeQtClipboardText(text, secret);
}

const char* clipboardFailureText(platform::ClipboardStatus status) {
    switch (status) {
        case platform::ClipboardStatus::Ok:
        case platform::ClipboardStatus::NoMemory:
            return nullptr;
        case platform::ClipboardStatus::CannotEmpty:
            return kClipboardCannotEmpty;
        default:
            return kClipboardUnavailable;
    }
}

void copyToClipboard(PageClipboard& clipboard, const QString& text, bool secret, QWidget* owner,
                     const PlainMessage& tell) {
    if (const char* failure = clipboardFailureText(clipboard.putText(text, secret))) tell(owner, failure);
}

}  // namespace svk
