#pragma once
// The main window's hook for the global hot keys: registered during set-up, unregistered by the
// exit routine. Without an implementation nothing is registered.

namespace svk {

class QuickHotKeys {
public:
    virtual ~QuickHotKeys() = default;
    virtual void RegisterQuickHotKeys() = 0;
    virtual void UnregisterQuickHotKeys() = 0;
};

}  // namespace svk
