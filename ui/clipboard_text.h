#pragma once
// Text the program puts on the clipboard. A secret (a password, a decrypted text) carries the
// hint x-kde-passwordManagerHint = "secret" beside the text, which asks clipboard history tools
// not to keep it.
#include <QString>

namespace svk::ui {

inline constexpr char kPasswordManagerHintFormat[] = "x-kde-passwordManagerHint";

void putClipboardText(const QString& text, bool secret);

}  // namespace svk::ui
