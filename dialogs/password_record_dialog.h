#pragma once
// CWindowSavedValue: the modal dialog "Add/Modify Password" (dialog 142) in which the user enters
// or edits one stored-password entry: login, one password for both directions or two different
// ones (each with "Generate"), the web address with "Go", and the two default marks. "OK" trims
// the texts, checks them in order and asks before an entry becomes a default, clearing that mark
// on every other entry of the list at once.
#include <string>

#include "store/stored_password.h"
#include "ui/dialog_builder.h"

namespace svk {

class AppSettings;

// The hint the empty address box shows.
inline constexpr char kUrlHint[] = "http://www.";

class CWindowSavedValue : public ui::CDialogBox {
    Q_OBJECT
public:
    // password mode values
    static constexpr int kOnePassword = 0;
    static constexpr int kDifferentPasswords = 1;

    static constexpr int kNewEntry = -1;

    // `entry`: the six fields to edit (empty ones for a new entry); `index`: where it stands in
    // the stored list, kNewEntry for one that "OK" appends. "OK" refuses texts that the list
    // cannot keep byte for byte, and an entry that would make it larger than it is read back.
    CWindowSavedValue(AppSettings& settings, const StoredPassword& entry, QWidget* owner = nullptr,
                      int index = kNewEntry);
    ~CWindowSavedValue() override;

    // The six fields as returned by "OK" (marks "1" or "0").
    const StoredPassword& entry() const { return entry_; }
    int passwordMode() const { return passwordMode_; }

    void readControls() override;
    void writeControls() override;

protected:
    void onCommand(int id, int notification) override;

private:
    void onePassword();
    void differentPasswords();
    void generate(int button);
    void go();
    void ok();

    AppSettings& settings_;
    StoredPassword entry_;
    int index_;
    int passwordMode_ = kOnePassword;
    bool encryptionDefault_ = false;
    bool decryptionDefault_ = false;
};

// "Go": the web address to open, or an empty text when the address is not one. Only http and
// https addresses are opened; a bare host name (with an optional port and path) gets "http://".
std::string webAddressToOpen(const std::string& address);
// What "Go" says when the desktop has no web browser to open the address with.
std::string noBrowserText(const std::string& address);

}  // namespace svk
