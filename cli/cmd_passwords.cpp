// passwords list / add / remove / import / export / encrypt-store / decrypt-store: the stored
// passwords of a data folder (forms.dat, or forms.svk), in the variant its settings.dat and
// configuration choose.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cipher/secure_wipe.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/display_text.h"
#include "cli/exit_codes.h"
#include "cli/password_input.h"
#include "platform/core/files.h"
#include "platform/message_seam.h"
#include "store/app_settings.h"
#include "store/data_folder_lock.h"
#include "store/settings_file.h"
#include "store/storable_entry.h"
#include "store/password_exchange.h"
#include "store/store_config.h"
#include "store/store_encryption.h"

namespace svk::cli {

// Printed for a missing or unknown action, parse failures and wrong positional counts. The exit
// codes it lists are the kExit constants returned below.
const char kPasswordsUsage[] =
    "Usage: silvervaultkeeperstudio-cli passwords list [--show] [--json]\n"
    "       silvervaultkeeperstudio-cli passwords add --login L [--url U]\n"
    "                 [--default-encryption] [--default-decryption] [--password-file FILE | --password-fd N]\n"
    "       silvervaultkeeperstudio-cli passwords remove N\n"
    "       silvervaultkeeperstudio-cli passwords import FILE\n"
    "       silvervaultkeeperstudio-cli passwords export FILE [--format ours|keepass|chromium] [--force]\n"
    "       silvervaultkeeperstudio-cli passwords encrypt-store --store-password-file FILE\n"
    "                 [--old-store-password-file FILE]\n"
    "       silvervaultkeeperstudio-cli passwords decrypt-store --store-password-file FILE\n"
    "Lists, adds, removes, imports or exports the stored passwords of a data folder, numbered\n"
    "from 1, or switches their encryption.\n"
    "  --data-folder DIR            the data folder (default: the installation folder)\n"
    "  --store-password-file FILE   the store password, when the stored passwords are encrypted\n"
    "                               (first line; else it is asked)\n"
    "list:\n"
    "  --show                       show the passwords instead of *****\n"
    "  --json                       an array of objects with the fields login, encryptionPassword,\n"
    "                               decryptionPassword, url, defaultForEncryption, defaultForDecryption\n"
    "add:\n"
    "  --login L, --url U           user name or login (required), web address\n"
    "  --default-encryption         make the entry the default password for encryption (and no\n"
    "                               other); --default-decryption likewise for decryption\n"
    "  --password-file FILE         first line: password for encryption; second line, if present:\n"
    "                               password for decryption (else the same). Without it both are\n"
    "                               asked; an empty decryption password means the same.\n"
    "import:\n"
    "  FILE                         a CSV export of KeePass (and its family: \"Group\",\"Title\",\n"
    "                               \"Username\",\"Password\",\"URL\",...), of Chrome and the browsers on\n"
    "                               its engine (name,url,username,password[,note]), of Firefox\n"
    "                               (\"url\",\"username\",\"password\",...) or of this program; UTF-8.\n"
    "                               Rows without a password and entries already stored are skipped.\n"
    "                               A title and a user name become one name: \"Mail (alice@example.com)\".\n"
    "export:\n"
    "  FILE                         the CSV file to write; it holds the passwords in plain text and\n"
    "                               only its owner may read it\n"
    "  --format ours                for another installation of this program (the default); keeps\n"
    "                               both passwords and the default marks: the columns login,\n"
    "                               encryptionPassword, decryptionPassword, url, defaultForEncryption,\n"
    "                               defaultForDecryption\n"
    "  --format keepass             for password managers of the KeePass family: \"Group\",\"Title\",\n"
    "                               \"Username\",\"Password\",\"URL\",\"Notes\"\n"
    "  --format chromium            for Chrome, Chromium, Edge and other browsers of their family:\n"
    "                               name,url,username,password\n"
    "                               keepass and chromium have one password column: an entry whose\n"
    "                               passwords for encryption and decryption differ becomes two rows\n"
    "  --force                      replace FILE when it exists\n"
    "encrypt-store:\n"
    "  --store-password-file FILE   the new store password (first line). The list is encrypted in\n"
    "                               the variant of the format of new encryptions: forms.svk (Argon2id,\n"
    "                               AES-256-GCM) under \"modern\", forms.dat under \"compatible\"\n"
    "  --old-store-password-file F  the store password in use, when the list is encrypted already\n"
    "                               (else it is asked); the list then gets the new password\n"
    "decrypt-store:\n"
    "  --store-password-file FILE   the store password in use; the list is written plain (forms.dat)\n"
    "Writing is refused while the desktop program runs for the same data folder: it saves its own\n"
    "list when it exits.\n"
    "Exit codes: 1 usage, 2 I/O error, damaged file or a file that is not an export, 4 wrong store\n"
    "password.\n";

namespace {

// Names the password that opens an encrypted list, except in encrypt-store, where it carries the
// new password and OpenedStore::unlockOption points elsewhere.
constexpr char kStorePasswordFileOption[] = "--store-password-file";
// Stands in for both passwords in the table and in JSON unless --show is given.
constexpr char kMask[] = "*****";

// stat follows symbolic links, so a link to a folder counts. A missing path or a plain file gives
// false.
bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Strips blanks at both ends only. "  ab c \n" becomes "ab c", and a text of blanks alone becomes
// empty.
std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Number of characters a UTF-8 text takes in a terminal column (one per code point).
std::size_t columnWidth(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The data folder's settings and stored passwords, opened as the desktop program opens them.
class OpenedStore {
public:
    // Returns kExitOk, or the exit code after the reason was printed. A writer holds the data
    // folder's lock from here to its save, and asks nothing while it holds it: the store password
    // is obtained first.
    int open(const Arguments& args, bool forWriting) {
        // chosenDataFolder decides between --data-folder and the installation folder. It gives
        // nothing when neither exists.
        auto folder = chosenDataFolder(args);
        if (!folder) {
            std::fprintf(stderr,
                         "Silvervaultkeeperstudio is not installed. Name the data folder with --data-folder DIR.\n");
            return kExitIoError;
        }
        if (!isDirectory(*folder)) {
            std::fprintf(stderr, "The data folder \"%s\" does not exist.\n", folder->c_str());
            return kExitIoError;
        }
        // Checked before any lock or question, so a running desktop program refuses the write at
        // once.
        if (forWriting && desktopRunsFor(*folder)) {
            std::fprintf(stderr,
                         "Silvervaultkeeperstudio is running for \"%s\" and would overwrite this change when it "
                         "exits. Exit it first, or make the change in its Stored Passwords page.\n",
                         folder->c_str());
            return kExitIoError;
        }
        // Every path read below, settings.dat and the store files, derives from this folder.
        settings.setDataFolder(*folder);
        std::optional<std::string> storePassword;
        if (forWriting) {
            // The password is needed before the lock, because nothing is asked while it is held.
            // The guess is redone by loadSettings under the lock, and both outcomes of a mismatch
            // are handled below.
            if (storeLooksEncrypted(*folder, settings.settingsPath())) {
                storePassword = obtainStorePassword(args, unlockOption);
                if (!storePassword) return kExitUsage;
            }
            int cause = 0;
            // Waits up to kLockWait for another writer. Any outcome other than Held means nothing
            // may be written.
            const DataFolderLock::Outcome outcome = settings.lockDataFolder(kLockWait, cause);
            if (outcome != DataFolderLock::Outcome::Held) {
                if (storePassword) secureWipe(*storePassword);
                std::fprintf(stderr, "%s Nothing was written.\n",
                             dataFolderNotLockedText(*folder, outcome, cause).c_str());
                return kExitIoError;
            }
        }
        // Reset before loading, so afterwards the flag reflects only this load. save() and the
        // messages below depend on it.
        settings.settingsFileMissing = false;
        settings.loadSettings();
        StoredPasswordList& list = settings.storedPasswords;
        // The mode is decided from the settings just loaded, under the lock for writers, not from
        // the earlier guess.
        list.decideStoreMode();
        if (list.storeMode == kStorePlain) {
            // The list turned out plain, so a password obtained on the earlier guess is not needed
            // and is wiped.
            if (storePassword) secureWipe(*storePassword);
            if (settings.settingsFileMissing && pathExists(settings.storePath))
                std::fprintf(stderr,
                             "settings.dat is missing in \"%s\", so forms.dat is not read (its variant is not "
                             "known).\n",
                             folder->c_str());
            list.loadStoredPasswords(settings.storePath);
        } else {
            if (!storePassword) {
                // Only a writer can get here without a password: a reader asks on the next lines,
                // after loading, since it holds no lock.
                if (forWriting) {  // settings.dat changed between the look and the lock
                    std::fprintf(stderr, "The stored passwords of \"%s\" were encrypted meanwhile. Nothing was "
                                         "written; try again.\n",
                                 folder->c_str());
                    return kExitIoError;
                }
                storePassword = obtainStorePassword(args, unlockOption);
                if (!storePassword) return kExitUsage;
            }
            // The outcome has three cases. Failed has already printed its reason (exit 2),
            // WrongPassword gives exit 4, and anything else means the list is open.
            const StoreUnlock unlocked = list.openStore(std::move(*storePassword));
            secureWipe(*storePassword);
            if (unlocked == StoreUnlock::Failed) return kExitIoError;  // reported
            if (unlocked == StoreUnlock::WrongPassword) {
                ShowMessage("Error", "", "Wrong password.");
                return kExitWrongPassword;
            }
        }
        // In the modern mode forms.dat is not the list: one left beside forms.svk is kept aside
        // before anything would write it.
        if (list.fileUnread() && list.storeMode != kStoreModern) {
            // With settings.dat missing, an unread forms.dat was already explained above and does
            // not count as damage.
            damaged = !settings.settingsFileMissing;
            // A writer stops, because saving would replace the partly read forms.dat. A reader
            // continues, and list and export decide from damaged.
            if (forWriting) {
                std::fprintf(stderr, "forms.dat was not read completely, so it is left unchanged. Nothing was "
                                     "written.\n");
                return kExitIoError;
            }
        }
        return kExitOk;
    }

    // After a change: settings.dat first when it was missing (else forms.dat would not be read
    // at the next start), then forms.dat in the variant of the folder.
    int save() {
        // Without settings.dat written first, the next start would not read forms.dat at all, as
        // the notice in open() says.
        if (settings.settingsFileMissing && !settings.saveSettings()) return kExitIoError;
        // Writes the list in the store mode decided in open(), and with the password it was opened
        // with.
        return settings.storedPasswords.persistStoredPasswords() ? kExitOk : kExitIoError;
    }

    // Holds the data folder, the loaded settings and storedPasswords. It is filled only by open(),
    // which must come before save().
    AppSettings settings;
    bool damaged = false;  // forms.dat is there but could not be read whole
    // The option that names the password an encrypted list is opened with.
    const char* unlockOption = kStorePasswordFileOption;

private:
    // A writer waits this long for another writer's read and save.
    static constexpr std::chrono::seconds kLockWait{10};

    // Whether settings.dat (or the configuration, for forms.svk) says the stored passwords are
    // encrypted; read again under the lock.
    static bool storeLooksEncrypted(const std::string& folder, const std::string& settingsPath) {
        StoreConfig config;
        // A modern configuration counts as encrypted without settings.dat being read. A failed
        // config read falls through to settings.dat.
        if (readStoreConfig(folder, config) == 0 && config.modern) return true;
        std::string bytes;
        int cause = 0;
        // An unreadable settings.dat is taken as plain. If it was encrypted after all, open()
        // reports "encrypted meanwhile".
        if (!readWholeRegularFile(settingsPath, bytes, cause)) return false;
        SettingsReadResult read = readSettingsBytes(bytes);
        // The raw settings bytes are wiped as soon as they are parsed.
        secureWipe(bytes);
        // Only a completely read settings file can report encryption. A partial read counts as
        // plain.
        return read.status == SettingsReadStatus::Complete && read.values.encryptStoredPasswords;
    }

    // nullopt after printing why.
    static std::optional<std::string> obtainStorePassword(const Arguments& args, const char* option) {
        if (args.value(option)) {
            // Reads at most one line. An empty file gives an empty password, which openStore then
            // judges.
            auto lines = readPasswordLines(args, option, nullptr, 1);
            if (!lines) return std::nullopt;
            std::string password = lines->empty() ? std::string() : std::move((*lines)[0]);
            for (std::string& line : *lines) secureWipe(line);
            return password;
        }
        // Without the option the password is asked on the terminal. With no terminal the reason is
        // printed and nullopt passed on.
        auto typed = promptHidden("Store password: ");
        if (!typed)
            std::fprintf(stderr, "The stored passwords are encrypted and there is no terminal to ask the store "
                                 "password on: use %s FILE.\n",
                         option);
        return typed;
    }
};

void printTable(const StoredPasswordList& list, bool show) {
    // An empty list prints one sentence and no header row.
    if (list.count() == 0) {
        std::printf("No stored passwords.\n");
        return;
    }
    std::vector<std::vector<std::string>> rows;
    // The header row is measured with the data, so each column is at least as wide as its title.
    rows.push_back({"N", "Name/Login", "Encryption password", "Encrypt", "Decryption password", "Decrypt", "Url"});
    for (int i = 0; i < list.count(); ++i) {
        const StoredPassword& e = list.at(i);
        // Logins and addresses come from imports and other installations: nothing in them may
        // steer the terminal or break the table.
        auto cell = [](const std::string& text) { return terminalText(text, TerminalLines::AsMarks); };
        // The number shown is the position plus one, the same N that remove takes. Passwords
        // become kMask unless show is set.
        rows.push_back({std::to_string(i + 1), cell(e.login), show ? cell(e.encryptionPassword) : kMask,
                        e.isDefaultForEncryption() ? "Yes" : "", show ? cell(e.decryptionPassword) : kMask,
                        e.isDefaultForDecryption() ? "Yes" : "", cell(e.url)});
    }
    // Each width is the largest columnWidth in that column over all rows, header included.
    std::vector<std::size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], columnWidth(row[c]));
    for (auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // Every column but the last is padded to its width plus two spaces. With widths[0] ==
            // 2 the header "N" gets 2 - 1 + 2 = 3 spaces.
            if (c + 1 < row.size()) line.append(widths[c] - columnWidth(row[c]) + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::printf("%s\n", line.c_str());
        // Lines and cells may hold passwords when --show is given, so all of them are wiped after
        // printing.
        secureWipe(line);
        for (std::string& cell : row) secureWipe(cell);
    }
}

void printJson(const StoredPasswordList& list, bool show) {
    std::printf("[");
    for (int i = 0; i < list.count(); ++i) {
        const StoredPassword& e = list.at(i);
        std::string object = "{\"login\": " + jsonString(e.login) +
                             ", \"encryptionPassword\": " + jsonString(show ? e.encryptionPassword : kMask) +
                             ", \"decryptionPassword\": " + jsonString(show ? e.decryptionPassword : kMask) +
                             ", \"url\": " + jsonString(e.url) +
                             ", \"defaultForEncryption\": " + jsonString(e.defaultForEncryption) +
                             ", \"defaultForDecryption\": " + jsonString(e.defaultForDecryption) + "}";
        // Every object but the first is preceded by a comma. Each sits on its own line, indented
        // by two spaces.
        std::printf("%s\n  %s", i == 0 ? "" : ",", object.c_str());
        secureWipe(object);
    }
    // An empty list prints "[]". Otherwise the closing bracket goes on its own line.
    std::printf(list.count() == 0 ? "]\n" : "\n]\n");
}

int runList(const Args& argv) {
    auto args = Arguments::parse(argv, {kDataFolderOption, kStorePasswordFileOption}, {"--show", "--json"});
    if (!args || !args->positional().empty()) {
        std::fputs(kPasswordsUsage, stderr);
        return kExitUsage;
    }
    OpenedStore store;
    // Opened for reading: no lock is taken, and a store password is asked only when the list is
    // encrypted.
    if (int code = store.open(*args, /*forWriting=*/false); code != kExitOk) return code;
    const bool show = args->has("--show");
    if (args->has("--json"))
        printJson(store.settings.storedPasswords, show);
    else
        printTable(store.settings.storedPasswords, show);
    // A damaged forms.dat still prints what was read, but the exit code is 2.
    return store.damaged ? kExitIoError : kExitOk;
}

// The two passwords of a new entry: from the password source, else asked.
bool readEntryPasswords(const Arguments& args, StoredPassword& entry) {
    // A password file or descriptor supplies up to two lines: the first for encryption, the second
    // for decryption.
    if (args.value(kPasswordFileOption) || args.value(kPasswordFdOption)) {
        auto lines = readPasswordLines(args, kPasswordFileOption, kPasswordFdOption, 2);
        if (!lines) return false;
        if (!lines->empty()) entry.encryptionPassword = std::move((*lines)[0]);
        if (lines->size() > 1) entry.decryptionPassword = std::move((*lines)[1]);
        for (std::string& line : *lines) secureWipe(line);
    } else {
        auto first = promptHidden("Password for encryption: ");
        if (!first) {
            std::fprintf(stderr, "No terminal to ask the passwords on: use --password-file FILE.\n");
            return false;
        }
        entry.encryptionPassword = std::move(*first);
        auto second = promptHidden("Password for decryption (empty: the same): ");
        // If the second prompt fails, the decryption password stays empty and so becomes the
        // encryption one below.
        if (second) entry.decryptionPassword = std::move(*second);
    }
    // Both are trimmed, and the untrimmed originals are wiped. An empty decryption password copies
    // the encryption one, so " pw " and "" give "pw" twice.
    std::string enc = trimmed(entry.encryptionPassword), dec = trimmed(entry.decryptionPassword);
    secureWipe(entry.encryptionPassword);
    secureWipe(entry.decryptionPassword);
    entry.encryptionPassword = std::move(enc);
    entry.decryptionPassword = dec.empty() ? entry.encryptionPassword : std::move(dec);
    return true;
}

int runAdd(const Args& argv) {
    auto args = Arguments::parse(
        argv, {kDataFolderOption, kStorePasswordFileOption, "--login", "--url", kPasswordFileOption, kPasswordFdOption},
        {"--default-encryption", "--default-decryption"});
    // --login is the one required value, so its absence is a usage error like a stray positional
    // argument.
    if (!args || !args->positional().empty() || !args->value("--login")) {
        std::fputs(kPasswordsUsage, stderr);
        return kExitUsage;
    }
    // The checks of the record dialog, in its order.
    StoredPassword entry;
    // Trimmed before the check, so a login of spaces alone is refused as empty.
    entry.login = trimmed(*args->value("--login"));
    entry.url = trimmed(args->value("--url").value_or(""));
    if (entry.login.empty()) {
        ShowMessage("Warning", "", "You should enter user name");
        return kExitUsage;
    }
    // Asked before the store is opened: a writer asks nothing while it holds the folder's lock.
    if (!readEntryPasswords(*args, entry)) return kExitUsage;
    // Refused before the store is opened, so no lock is taken and no store password asked for an
    // entry that cannot be stored.
    if (entry.encryptionPassword.empty()) {
        entry.wipe();
        ShowMessage("Warning", "", "You should enter password for encryption");
        return kExitUsage;
    }
    OpenedStore store;
    if (int code = store.open(*args, /*forWriting=*/true); code != kExitOk) {
        entry.wipe();
        return code;
    }
    StoredPasswordList& list = store.settings.storedPasswords;
    // The entry is checked against the opened list. A refusal for its text exits 1, and any other
    // refusal exits 2, both without saving.
    if (auto refusal = refuseStoredEntry(list, entry, list.count())) {
        entry.wipe();
        ShowMessage("Warning", "", refusal->text + " Nothing was written.");
        return refusal->reason == StoreRefusal::Reason::Text ? kExitUsage : kExitIoError;
    }
    const bool defaultEncryption = args->has("--default-encryption");
    const bool defaultDecryption = args->has("--default-decryption");
    // Clearing the marks of all other entries first leaves the new entry the only default for that
    // direction.
    if (defaultEncryption) list.clearEncryptionMarks();
    if (defaultDecryption) list.clearDecryptionMarks();
    entry.defaultForEncryption = defaultEncryption ? kDefaultMarkSet : kDefaultMarkClear;
    entry.defaultForDecryption = defaultDecryption ? kDefaultMarkSet : kDefaultMarkClear;
    // Appended last, so its number in list and remove becomes the new count.
    list.append(std::move(entry));
    return store.save();
}

int runRemove(const Args& argv) {
    auto args = Arguments::parse(argv, {kDataFolderOption, kStorePasswordFileOption}, {});
    if (!args || args->positional().size() != 1) {
        std::fputs(kPasswordsUsage, stderr);
        return kExitUsage;
    }
    OpenedStore store;
    if (int code = store.open(*args, /*forWriting=*/true); code != kExitOk) return code;
    StoredPasswordList& list = store.settings.storedPasswords;
    // Only 1 to the current count is accepted. On a two-entry list, "3" prints the error and
    // nothing is saved.
    auto number = parseIntInRange(args->positional()[0], 1, list.count());
    if (!number) {
        std::fprintf(stderr, "There is no entry %s: the list has %d.\n", args->positional()[0].c_str(), list.count());
        return kExitUsage;
    }
    // The number the user gives is 1-based, while the list is indexed from 0.
    list.remove(*number - 1);
    return store.save();
}

int runImport(const Args& argv) {
    auto args = Arguments::parse(argv, {kDataFolderOption, kStorePasswordFileOption}, {});
    if (!args || args->positional().size() != 1) {
        std::fputs(kPasswordsUsage, stderr);
        return kExitUsage;
    }
    OpenedStore store;
    if (int code = store.open(*args, /*forWriting=*/true); code != kExitOk) return code;
    // nullopt stops with exit 2. Otherwise counts->added decides below whether anything is
    // written.
    auto counts = importStoredPasswords(store.settings.storedPasswords, args->positional()[0]);
    if (!counts) return kExitIoError;
    // When nothing was added, because every row was skipped, nothing is saved, but the counts are
    // still printed.
    if (int code = counts->added > 0 ? store.save() : kExitOk; code != kExitOk) return code;
    std::printf("%s\n", importCountsText(*counts).c_str());
    return kExitOk;
}

// The export format named by --format; nullopt for a name we do not write.
std::optional<PasswordExportFormat> exportFormatNamed(const std::string& name) {
    if (name == "ours") return PasswordExportFormat::Ours;
    if (name == "keepass") return PasswordExportFormat::KeePass;
    if (name == "chromium") return PasswordExportFormat::Chromium;
    return std::nullopt;
}

int runExport(const Args& argv) {
    auto args = Arguments::parse(argv, {kDataFolderOption, kStorePasswordFileOption, "--format"}, {"--force"});
    if (!args || args->positional().size() != 1) {
        std::fputs(kPasswordsUsage, stderr);
        return kExitUsage;
    }
    const std::string formatName = args->value("--format").value_or("ours");
    const auto format = exportFormatNamed(formatName);
    if (!format) {
        std::fprintf(stderr, "Unknown export format '%s': use ours, keepass or chromium.\n\n", formatName.c_str());
        std::fputs(kPasswordsUsage, stderr);
        return kExitUsage;
    }
    const std::string& path = args->positional()[0];
    // Checked before the store is opened, so an existing file is refused without asking any
    // password.
    if (!args->has("--force") && pathExists(path)) {
        std::fprintf(stderr, "\"%s\" exists. Use --force to replace it.\n", path.c_str());
        return kExitUsage;
    }
    OpenedStore store;
    // Opened for reading: exporting takes no lock and does not change the data folder.
    if (int code = store.open(*args, /*forWriting=*/false); code != kExitOk) return code;
    // A partly read list is not exported, unlike list, which prints it with exit 2.
    if (store.damaged) {
        std::fprintf(stderr, "forms.dat was not read completely, so nothing was exported.\n");
        return kExitIoError;
    }
    const StoredPasswordList& list = store.settings.storedPasswords;
    // --force is passed on, so the writer itself may replace the existing file.
    if (!exportStoredPasswords(list, path, args->has("--force"), *format)) return kExitIoError;
    std::printf("%s The file holds the passwords in plain text.\n", exportCountText(list.count(), path).c_str());
    return kExitOk;
}

// The first line of the password file named by `option`; nullopt after printing why.
std::optional<std::string> storePasswordFrom(const Arguments& args, const char* option) {
    // The same one-line read as obtainStorePassword's file branch, but with no terminal fallback.
    auto lines = readPasswordLines(args, option, nullptr, 1);
    if (!lines) return std::nullopt;
    std::string password = lines->empty() ? std::string() : std::move((*lines)[0]);
    for (std::string& line : *lines) secureWipe(line);
    return password;
}

// Anything but Modern and Compatible, including Plain, is described as the unencrypted forms.dat.
const char* variantText(StoreVariant variant) {
    switch (variant) {
    case StoreVariant::Modern:
        return "in forms.svk (Argon2id, AES-256-GCM)";
    case StoreVariant::Compatible:
        return "in forms.dat, in the variant every installation reads";
    default:
        return "in forms.dat, not encrypted";
    }
}

// encrypt-store: the Settings page's "Encrypt Stored Passwords" with a (new) password.
int runEncryptStore(const Args& argv) {
    auto args = Arguments::parse(argv, {kDataFolderOption, kStorePasswordFileOption, "--old-store-password-file"}, {});
    // The new password must come from a file. Without --store-password-file only the usage is
    // printed.
    if (!args || !args->positional().empty() || !args->value(kStorePasswordFileOption)) {
        std::fputs(kPasswordsUsage, stderr);
        return kExitUsage;
    }
    // Read before the folder's lock is taken: a writer asks nothing while it holds it.
    std::optional<std::string> password = storePasswordFrom(*args, kStorePasswordFileOption);
    if (!password) return kExitUsage;
    WipedString newPassword(std::move(*password));
    secureWipe(*password);
    // Blank here means spaces alone, since other whitespace is not checked. "" gives the
    // empty-password warning and "   " the spaces warning.
    if (newPassword.get().find_first_not_of(' ') == std::string::npos) {
        ShowMessage("Warning", "", newPassword.get().empty() ? "Stored passwords password is empty. Please try again."
                                                             : "You can't use only spaces as a password. Please "
                                                               "enter another one.");
        return kExitUsage;
    }
    OpenedStore store;
    // --store-password-file carries the new password here, so the current one is read from
    // --old-store-password-file, or asked.
    store.unlockOption = "--old-store-password-file";
    if (int code = store.open(*args, /*forWriting=*/true); code != kExitOk) return code;
    AppSettings& settings = store.settings;
    // As in save(): settings.dat is written first when missing, before the list is encrypted.
    if (settings.settingsFileMissing && !settings.saveSettings()) return kExitIoError;
    if (!enableStoreEncryption(settings, std::move(newPassword.get()))) return kExitIoError;
    // The variant is read from the list after the switch, since the configuration decides
    // forms.svk or forms.dat.
    std::printf("The stored passwords are encrypted %s.\n", variantText(storeVariantOf(settings.storedPasswords)));
    return kExitOk;
}

// decrypt-store: "Encrypt Stored Passwords" switched off.
int runDecryptStore(const Args& argv) {
    auto args = Arguments::parse(argv, {kDataFolderOption, kStorePasswordFileOption}, {});
    if (!args || !args->positional().empty() || !args->value(kStorePasswordFileOption)) {
        std::fputs(kPasswordsUsage, stderr);
        return kExitUsage;
    }
    OpenedStore store;
    if (int code = store.open(*args, /*forWriting=*/true); code != kExitOk) return code;
    AppSettings& settings = store.settings;
    // A list that is already plain succeeds without writing anything.
    if (!settings.storedPasswords.encrypted()) {
        std::printf("The stored passwords are not encrypted.\n");
        return kExitOk;
    }
    // disableStoreEncryption writes the list plain and reports exit 2 when that fails.
    if (!disableStoreEncryption(settings)) return kExitIoError;
    std::printf("The stored passwords are %s.\n", variantText(StoreVariant::Plain));
    return kExitOk;
}

}  // namespace

int runPasswords(const Args& args) {
    if (args.empty()) {
        std::fputs(kPasswordsUsage, stderr);
        return kExitUsage;
    }
    const std::string& action = args[0];
    // The action word is dropped, so each run* function parses only its own options and positional
    // arguments.
    Args rest(args.begin() + 1, args.end());
    if (action == "list") return runList(rest);
    if (action == "add") return runAdd(rest);
    if (action == "remove") return runRemove(rest);
    if (action == "import") return runImport(rest);
    if (action == "export") return runExport(rest);
    if (action == "encrypt-store") return runEncryptStore(rest);
    if (action == "decrypt-store") return runDecryptStore(rest);
    std::fprintf(stderr, "Unknown passwords action '%s'.\n\n", action.c_str());
    std::fputs(kPasswordsUsage, stderr);
    return kExitUsage;
}

}  // namespace svk::cli
