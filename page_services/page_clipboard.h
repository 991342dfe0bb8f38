#pragma once
// The one clipboard service of the desktop program: the "Copy" buttons of the pages and of the
// password generator, and the hot keys. A secret (a password, a decrypted text) carries the hint
// that asks clipboard managers and histories not to keep it (platform/qt/system_clipboard.h), and a
// failure is told in the same words wherever the text came from. The buttons write through a
// seam: the desktop program writes the system clipboard, tests record what was put there or make
// it fail. The hot keys write through their platform, which opens the clipboard first; they tell
// its failure with clipboardFailureText.
#include <QString>
#include <functional>
#include <string>

#include "platform/hot_key_platform.h"

class QWidget;

namespace svk {

class PageClipboard {
public:
    virtual ~PageClipboard() = default;
    // Replaces the clipboard's content by the plain text: Ok, or Unavailable (no clipboard to
    // open), CannotEmpty (the old content could not be replaced), NoMemory (no room for the text).
    virtual platform::ClipboardStatus putText(const QString& text, bool secret) = 0;
};

// The desktop's CLIPBOARD selection.
class SystemClipboard : public PageClipboard {
public:
    platform::ClipboardStatus putText(const QString& text, bool secret) override;
};

// What the user is told when writing the clipboard failed; null when nothing is said: it was
// written, or there was no room for the text (silent, as a failed allocation always was).
const char* clipboardFailureText(platform::ClipboardStatus status);

// The plain message box that tells a failure (program title as caption, one OK button).
using PlainMessage = std::function<void(QWidget* owner, const std::string& text)>;

// What a "Copy" button does: the text onto the clipboard, a failure told over `owner`.
void copyToClipboard(PageClipboard& clipboard, const QString& text, bool secret, QWidget* owner,
                     const PlainMessage& tell);

}  // namespace svk
