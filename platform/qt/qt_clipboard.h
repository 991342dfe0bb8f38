#pragma once
// The clipboard's plain text through Qt (the CLIPBOARD selection), as the hot-key platforms read
// and write it: UTF-8 bytes, line breaks read as CR LF and written as the desktop's LF, secret
// texts marked for clipboard managers. Shared by the X11 and the portal platforms.
#include <string>

#include "platform/hot_key_platform.h"

namespace svk::platform {

ClipboardStatus readQtClipboardText(std::string& text);
ClipboardStatus openQtClipboardForText();
void putQtClipboardText(const std::string& text, bool secret);

}  // namespace svk::platform
