#pragma once
// The clipboard the whole program uses: the hot keys, the pages' "Copy" buttons and the password
// generator. One implementation is chosen at start (the Wayland data-control client where the
// compositor offers it, else Qt's clipboard, which is the X11 CLIPBOARD selection) and every text
// goes through it, so that:
// - a write is checked by reading it back: Ok means the desktop's clipboard holds the text now;
// - a secret carries the hint that asks clipboard managers and histories not to keep it;
// - a secret is cleared after the lifetime set by the user, and only while the clipboard still
//   holds it (a newer copy of the user's is never touched);
// - the sequence number tells whether anybody put something new on the clipboard since a moment.
//
// User-interface thread only.
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/hot_key_platform.h"

namespace svk::platform {

// MIME type and value of the hint beside a secret (a password, a decrypted text) that asks
// clipboard managers and histories not to keep it.
inline constexpr char kPasswordManagerHintType[] = "x-kde-passwordManagerHint";
inline constexpr char kPasswordManagerHintSecret[] = "secret";

// A secret put on the clipboard is cleared after this many seconds unless the user chose another
// lifetime (0: never).
inline constexpr int kDefaultSecretLifetimeSeconds = 30;

class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    // The plain text of the clipboard: Ok, Unavailable (no clipboard), NoText (no text offered),
    // Unreadable (offered but nothing came).
    virtual ClipboardStatus readText(QString& text) = 0;
    // Replaces the content; Ok only when the clipboard holds the text afterwards (read back),
    // NotTaken when it does not, Unavailable when there is no clipboard.
    virtual ClipboardStatus writeText(const QString& text, bool secret) = 0;
    // Grows with every new content, whoever put it there (our own writes included).
    virtual std::uint64_t sequence() = 0;
    // Empties the clipboard when it still holds our last write; true when it did.
    virtual bool clearOwnContent() = 0;
    // A name for logs and tests ("data-control", "qt").
    virtual const char* name() const = 0;
};

// The clipboard in use; Qt's unless another one was installed.
ClipboardBackend& systemClipboard();
// Installs another clipboard (or Qt's again with null); before any window exists.
void installSystemClipboard(std::unique_ptr<ClipboardBackend> backend);
// At start: in a Wayland session whose compositor offers the data-control protocol, the Wayland
// clipboard directly (platform/qt/data_control_clipboard.h); else Qt's. Returns its name.
const char* chooseDesktopClipboard();

// How long a secret stays on the clipboard; 0: until replaced.
void setSecretLifetime(int seconds);
int secretLifetime();

// Writes through the system clipboard, a secret with its hint and its lifetime.
ClipboardStatus writeClipboardText(const QString& text, bool secret);
// The text as UTF-8 bytes with line breaks as CR LF (the form of texts in the encrypted format,
// so that a text wrapped by a mail program is recognised).
ClipboardStatus readClipboardBytes(std::string& text);
// UTF-8 bytes with CR LF or LF line breaks, written with the desktop's LF.
ClipboardStatus writeClipboardBytes(const std::string& text, bool secret);

}  // namespace svk::platform
