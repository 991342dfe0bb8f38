/*
 * Implements the test platform: each call appends a line to `log` through `record`, which also
 * hands that line to the `onStep` hook, and the answers come from fields the test set beforehand.
 * Registrations are kept in a map by id. The clipboard is a plain string with a sequence counter.
 * A Control key held down makes a C press count as a copy.
 */
#include "platform/fake_hot_key_platform.h"

#include <cctype>

namespace svk::platform {

void FakeHotKeyPlatform::record(const std::string& step) {
    log.push_back(step);
    if (onStep) onStep(step);
}

bool FakeHotKeyPlatform::registerHotKey(int id, unsigned modifiers, int virtualKey) {
    // Erasing first means a refused registration leaves the id holding nothing, as a failed
    // replacement must.
    registered.erase(id);
    // A virtual key of 0 means no key, so a character that `virtualKeyOf` could not map is refused
    // as well.
    const bool accepted = virtualKey != 0 && refused.count({modifiers, virtualKey}) == 0;
    if (accepted) registered[id] = {modifiers, virtualKey};
    record("register " + std::to_string(id) + " " + std::to_string(modifiers) + " " + std::to_string(virtualKey) +
           (accepted ? "" : " refused"));
    return accepted;
}

void FakeHotKeyPlatform::unregisterHotKey(int id) {
    registered.erase(id);
    record("unregister " + std::to_string(id));
}

void FakeHotKeyPlatform::sendKey(int virtualKey, bool down) {
    record(std::string(down ? "key-down " : "key-up ") + std::to_string(virtualKey));
    // Only the Control key's up and down state is tracked, which is all the copy check below
    // needs.
    if (virtualKey == kVkControl) controlDown_ = down;
    // A copy bumps the sequence without touching `clipboard`, whose text stands for the selection:
    // key-down 17, then key-down 67, takes the sequence from 1 to 2.
    if (down && controlDown_ && virtualKey == 'C' && copyTakes) ++sequence;
}

int FakeHotKeyPlatform::virtualKeyOf(char character) {
    const unsigned char c = static_cast<unsigned char>(character);
    // Letters and digits give their upper-case ASCII code ('a' gives 65, '7' gives 55); anything
    // else gives 0.
    if (std::isalnum(c)) return std::toupper(c);
    return 0;
}

bool FakeHotKeyPlatform::blockInput(bool block) {
    // Counted before the refusal check, so refused calls show in `blockCalls` too.
    ++blockCalls;
    if (block && blockRefused) {
        record("block refused");
        return false;
    }
    blocked = block;
    record(block ? "block" : "unblock");
    return true;
}

ClipboardStatus FakeHotKeyPlatform::readClipboardText(std::string& text) {
    record("read-clipboard");
    // A status the test set wins over `clipboardHasText`; only with Ok does an empty clipboard
    // give NoText.
    if (readStatus != ClipboardStatus::Ok) return readStatus;
    if (!clipboardHasText) return ClipboardStatus::NoText;
    text = clipboard;
    return ClipboardStatus::Ok;
}

ClipboardStatus FakeHotKeyPlatform::openClipboardForText() {
    record("open-clipboard");
    return openStatus;
}

ClipboardStatus FakeHotKeyPlatform::putClipboardText(const std::string& text, bool secret) {
    record(std::string("write-clipboard") + (secret ? " secret" : ""));
    if (writeStatus != ClipboardStatus::Ok) return writeStatus;
    clipboard = text;
    clipboardHasText = true;
    clipboardSecret = secret;
    ++sequence;
    return ClipboardStatus::Ok;
}

void FakeHotKeyPlatform::rememberFocus() { record("remember-focus"); }

void FakeHotKeyPlatform::restoreFocus() { record("restore-focus"); }

void FakeHotKeyPlatform::pause(int milliseconds) { record("wait " + std::to_string(milliseconds)); }

}  // namespace svk::platform
