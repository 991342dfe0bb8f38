#pragma once
// What the hot keys can do in each kind of desktop session, in the Settings page's words: a short
// note under the passes and the full explanation in its tooltip (the help says the same per
// desktop).
#include "platform/hot_key_platform.h"
#include "platform/qt/session_kind.h"

namespace svk {

// Two or three short lines.
const char* hotKeySessionNote(platform::SessionKind kind);
// The whole explanation.
const char* hotKeySessionDetail(platform::SessionKind kind);
// A hot key the desktop has not given a key.
inline constexpr char kNoDesktopTrigger[] = "(not assigned)";

// In place of the note where the desktop owns the keys and did not bind them; null when it bound
// at least one (or has not answered yet).
const char* hotKeyBindingNote(platform::DesktopBinding binding);


}  // namespace svk
