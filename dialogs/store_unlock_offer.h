#pragma once
// What every place that takes a password from the stored list says while the list is locked: that
// it is locked (not that it is empty), with "Unlock" beside "Cancel", in the program's own box.
// "Unlock" asks the stored-passwords password the way the toolbar's "Unlock" does, so that the
// toolbar, the tray and the pages follow.
#include <functional>
#include <string>

class QWidget;

namespace svk {

class AppSettings;

inline constexpr char kStoreLockedText[] =
    "The stored passwords are locked. Unlock them with their password to choose one.";

// Installed by the main window: asks the stored-passwords password and brings everything that
// shows the lock up to date; true when the store is open afterwards. Without one (a dialog on its
// own) the password is asked here directly.
void installStoreUnlocker(std::function<bool()> unlock);

// Says that the stored passwords are locked and offers "Unlock". True when the store is open
// afterwards. Through another installed message seam (the tests' recorder) it is a question whose
// Yes is "Unlock".
bool offerStoreUnlock(QWidget* owner, AppSettings& settings);

}  // namespace svk
