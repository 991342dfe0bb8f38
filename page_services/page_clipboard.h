#pragma once
// The clipboard as the pages' "Copy" buttons use it, behind a seam: the desktop program writes the
// system clipboard, tests record what was put there or make it fail.
#include <QString>

namespace svk {

enum class ClipboardResult {
    Ok,
    Unavailable,    // no clipboard to open: "The clipboard is temporarily unavailable"
    CannotEmpty,    // the old content could not be replaced: "The clipboard cannot be emptied"
    NoMemory,       // no room for the text; silent
};

class PageClipboard {
public:
    virtual ~PageClipboard() = default;
    // Replaces the clipboard's content by the plain text. A secret (a decrypted text) carries
    // the hint that asks clipboard managers and histories not to keep it.
    virtual ClipboardResult putText(const QString& text, bool secret) = 0;
};

// The desktop's CLIPBOARD selection.
class SystemClipboard : public PageClipboard {
public:
    ClipboardResult putText(const QString& text, bool secret) override;
};

// MIME type and value of the hint that marks clipboard content as a secret.
inline constexpr char kPasswordManagerHintType[] = "x-kde-passwordManagerHint";
inline constexpr char kPasswordManagerHintSecret[] = "secret";

}  // namespace svk
