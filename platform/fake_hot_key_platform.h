#pragma once
// A hot-key platform for tests: records every call as one line of a log ("key-down 17",
// "block", "read-clipboard", "wait 250", ...), holds a clipboard of its own and answers from what
// the test set. A hook sees every step as it happens, so a test can look at the windows then.
#include <functional>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/hot_key_platform.h"

namespace svk::platform {

class FakeHotKeyPlatform : public HotKeyPlatform {
public:
    struct Registration {
        unsigned modifiers = 0;
        int virtualKey = 0;
        bool operator==(const Registration&) const = default;
    };

    bool registerHotKey(int id, unsigned modifiers, int virtualKey) override;
    void unregisterHotKey(int id) override;
    void sendKey(int virtualKey, bool down) override;
    int virtualKeyOf(char character) override;
    bool blockInput(bool block) override;
    ClipboardStatus readClipboardText(std::string& text) override;
    ClipboardStatus openClipboardForText() override;
    ClipboardStatus putClipboardText(const std::string& text, bool secret) override;
    std::uint64_t clipboardSequence() override { return sequence; }
    void rememberFocus() override;
    void restoreFocus() override;
    void pause(int milliseconds) override;
    bool synthesisedKeysReachFocus() const override { return keysReachFocus; }

    // A hot key pressed: the handler runs at once.
    void press(int id) { deliverHotKey(id); }

    // What the test sets.
    std::set<std::pair<unsigned, int>> refused;  // (modifiers, virtual key) held by another program
    ClipboardStatus readStatus = ClipboardStatus::Ok;
    ClipboardStatus openStatus = ClipboardStatus::Ok;
    ClipboardStatus writeStatus = ClipboardStatus::Ok;  // anything else: the write did not take
    // Whether the copy shortcut (Ctrl, then C) puts a new content on the clipboard: `clipboard`
    // stands for the selection it copies. False: nothing is selected in the other program.
    bool copyTakes = true;
    bool blockRefused = false;
    bool keysReachFocus = true;  // false: a desktop where no program types into another
    std::function<void(const std::string& step)> onStep;

    // What the fake holds and saw.
    std::map<int, Registration> registered;
    std::vector<std::string> log;
    std::string clipboard;
    bool clipboardHasText = true;
    bool clipboardSecret = false;
    std::uint64_t sequence = 1;  // grows with every new content
    bool blocked = false;
    int blockCalls = 0;

    // The log lines in order, starting from a clean log.
    void clearLog() { log.clear(); }

    // Another program copied a text.
    void copyElsewhere(const std::string& text) {
        clipboard = text;
        clipboardHasText = true;
        clipboardSecret = false;
        ++sequence;
    }

private:
    void record(const std::string& step);
    bool controlDown_ = false;
};

}  // namespace svk::platform
