/*
 * Writes text to the system clipboard and turns a failed write into the message shown over the
 * page's window. Nothing is said on success or when there was no memory for the text.
 */
#include "page_services/page_clipboard.h"

#include "platform/qt/system_clipboard.h"

namespace svk {

namespace {

constexpr char kClipboardUnavailable[] = "The clipboard is temporarily unavailable";
constexpr char kClipboardCannotEmpty[] = "The clipboard cannot be emptied";
constexpr char kClipboardNotTaken[] = "The text could not be put on the clipboard: it still holds what it held before.";

}  // namespace

platform::ClipboardStatus SystemClipboard::putText(const QString& text, bool secret) {
    return platform::writeClipboardText(text, secret);
}

const char* clipboardFailureText(platform::ClipboardStatus status) {
    switch (status) {
        case platform::ClipboardStatus::Ok:
        case platform::ClipboardStatus::NoMemory:
            return nullptr;
        case platform::ClipboardStatus::CannotEmpty:
            return kClipboardCannotEmpty;
        case platform::ClipboardStatus::NotTaken:
            return kClipboardNotTaken;
        // Unavailable and any status not listed above share one message.
        default:
            return kClipboardUnavailable;
    }
}

void copyToClipboard(PageClipboard& clipboard, const QString& text, bool secret, QWidget* owner,
                     const PlainMessage& tell) {
    // tell runs only when clipboardFailureText gave a text, so Ok and NoMemory stay silent.
    if (const char* failure = clipboardFailureText(clipboard.putText(text, secret))) tell(owner, failure);
}

}  // namespace svk
