#pragma once
// The clipboard's plain text through Qt (the CLIPBOARD selection). Every text the program puts
// there goes through writeQtClipboardText, so a secret carries the same hint whoever copies it.
// The hot-key platforms (X11 and portal) read and write UTF-8 bytes: line breaks read as CR LF
// and written as the desktop's LF.
#include <QString>
#include <string>

#include "platform/hot_key_platform.h"

namespace svk::platform {

// MIME type and value of the hint beside a secret (a password, a decrypted text) that asks
// clipboard managers and histories not to keep it.
inline constexpr char kPasswordManagerHintType[] = "x-kde-passwordManagerHint";
inline constexpr char kPasswordManagerHintSecret[] = "secret";

// Replaces the clipboard's content by the text, a secret with the hint. Unavailable when there is
// no clipboard; CannotEmpty when another program kept it (where the platform tracks ownership,
// losing it at once means our text did not replace the content).
ClipboardStatus writeQtClipboardText(const QString& text, bool secret);

ClipboardStatus readQtClipboardText(std::string& text);
ClipboardStatus openQtClipboardForText();
void putQtClipboardText(const std::string& text, bool secret);

}  // namespace svk::platform
