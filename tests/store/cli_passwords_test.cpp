// The command-line companion's stored-password commands on a data folder, run as a script would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "cipher/encrypted_text.h"
#include "platform/core/installer_record.h"
#include "store/app_settings.h"
#include "store/forms_file.h"
#include "tests/store/store_fixtures.h"
#include "tests/support/environment.h"
#include "tests/support/run_program.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::readFileBytes;
using namespace std::string_literals;
using test::storeVectorBytes;
using test::storeVectorRecord;

// The vectors' texts are Windows-1252 bytes; the companion prints them as UTF-8.
std::string latin1ToUtf8(const std::string& bytes) {
    // Maps each byte to the code point of the same value: bytes below 0x80 stay, others become two
    // UTF-8 bytes. 0xE9 gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Converts the four text fields of each entry; the default marks are "0" or "1" and need no
// conversion.
std::vector<StoredPassword> shownAsUtf8(std::vector<StoredPassword> entries) {
    for (StoredPassword& e : entries)
        for (std::string* f : {&e.login, &e.encryptionPassword, &e.decryptionPassword, &e.url}) *f = latin1ToUtf8(*f);
    return entries;
}

// Each test gets its own temporary folder with a data folder inside, and XDG_CONFIG_HOME and
// XDG_RUNTIME_DIR pointed into it for every program it runs.
class CliPasswords : public ::testing::Test {
protected:
    // dir_ is declared before config_ and runtime_, so it is constructed first and dir_.file
    // already works in this initializer list.
    CliPasswords()
        : config_("XDG_CONFIG_HOME", dir_.file("config")), runtime_("XDG_RUNTIME_DIR", dir_.file("runtime")) {}
    void SetUp() override {
        std::filesystem::create_directory(data());
        std::filesystem::create_directory(dir_.file("runtime"));
        ::chmod(dir_.file("runtime").c_str(), 0700);
    }
    std::string data() const { return dir_.file("data"); }
    std::string forms() const { return data() + "/forms.dat"; }
    // Secrets reach the program through files, one per line; a second call with the same name
    // overwrites the earlier file.
    std::string secretFile(const std::string& name, const std::string& lines) {
        test::writeBytes(dir_.file(name), lines);
        return dir_.file(name);
    }
    // {"list"} becomes "passwords list --data-folder <data>"; the folder goes right after the
    // command, so with withFolder set args must not be empty.
    test::ProgramResult passwords(std::vector<std::string> args, bool withFolder = true) {
        if (withFolder) args.insert(args.begin() + 1, {"--data-folder", data()});
        args.insert(args.begin(), "passwords");
        return test::runProgram(test::cliPath(), args);
    }
    test::ProgramResult add(const std::string& login, const std::string& passwordLines,
                            std::vector<std::string> extra = {}) {
        // The password file's first line is the encryption password; a second line, when present,
        // is the decryption password.
        std::vector<std::string> args{"add", "--login", login, "--password-file", secretFile("pw", passwordLines)};
        args.insert(args.end(), extra.begin(), extra.end());
        return passwords(args);
    }
    // Asks for JSON with the passwords shown; a failing run is reported but the test goes on with
    // whatever was parsed.
    std::vector<StoredPassword> listed(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"list", "--json", "--show"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto r = passwords(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return test::parseReadJson(r.out).entries;
    }

    test::TempDir dir_;
    test::ScopedEnvironment config_, runtime_;
};

TEST_F(CliPasswords, ListsWhatItWroteInThePlainVariant) {
    // The padded login is stored trimmed as "alice".
    auto r = add("  alice  ", "enc pass\ndec pass\n", {"--url", "http://a.example", "--default-encryption"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // settings.dat is written with the list, or the next start would not read forms.dat.
    EXPECT_EQ(readFileBytes(data() + "/settings.dat"), storeVectorBytes("settings_defaults.dat"));
    // One password line serves for both encryption and decryption.
    r = add("bob \xC3\xA9", "same\n", {"--default-encryption", "--default-decryption"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const std::vector<StoredPassword> expected{
        {"alice", "enc pass", "dec pass", "http://a.example", "0", "0"},  // bob took the mark
        {"bob \xC3\xA9", "same", "same", "", "1", "1"},
    };
    EXPECT_EQ(listed(), expected);
    // The file on disk holds the same list, in the plain format.
    EXPECT_EQ(readPlainForms(readFileBytes(forms())).entries, expected);

    // Without --show the passwords are masked; the columns are padded by characters, so "bob é",
    // five characters in six bytes, lines up with "alice".
    r = passwords({"list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "N  Name/Login  Encryption password  Encrypt  Decryption password  Decrypt  Url\n"
              "1  alice       *****                         *****                         http://a.example\n"
              "2  bob \xC3\xA9       *****                Yes      *****                Yes\n");
    r = passwords({"list", "--json"});
    // --json alone masks too: no password text appears.
    EXPECT_EQ(r.out.find("same"), std::string::npos);
    EXPECT_NE(r.out.find("\"encryptionPassword\": \"*****\""), std::string::npos);

    // Entries are numbered from 1, so this removes alice; afterwards 2 is out of range and 0 is
    // never valid, both exit 1.
    r = passwords({"remove", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(listed(), std::vector<StoredPassword>{expected[1]});
    EXPECT_EQ(passwords({"remove", "2"}).exitCode, 1);
    EXPECT_EQ(passwords({"remove", "0"}).exitCode, 1);
    r = passwords({"remove", "1"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(passwords({"list"}).out, "No stored passwords.\n");
    EXPECT_EQ(passwords({"list", "--json"}).out, "[]\n");
    // An empty list still leaves a 39-byte file.
    EXPECT_EQ(readFileBytes(forms()).size(), 39u);
}

TEST_F(CliPasswords, ListsOlderFilesAndDecodesWindowsTexts) {
    test::copyVector("settings_defaults.dat", data() + "/settings.dat");
    for (const char* name : {"forms_old_block1.dat", "forms_old_block2.dat", "forms_two.dat"}) {
        SCOPED_TRACE(name);
        test::copyVector(name, forms());
        // Each vector's record holds the expected entries as JSON, in the file's Windows bytes.
        auto expected = test::parseReadJson(storeVectorRecord(name)["READ_JSON"]);
        EXPECT_EQ(listed(), shownAsUtf8(expected.entries));
        EXPECT_EQ(readFileBytes(forms()), storeVectorBytes(name));  // listing writes nothing
    }
}

TEST_F(CliPasswords, EncryptedVariantNeedsTheStorePasswordAndStaysEncrypted) {
    test::copyVector("settings_store.dat", data() + "/settings.dat");
    test::copyVector("forms_sealed.dat", forms());
    auto setup = storeVectorRecord("settings_store.dat");
    // The store password is kept as hex in the vector's record; decoded, it becomes the file's one
    // line.
    const std::string good = secretFile("store", test::fromHex(setup["STORE_PASSWORD_HEX"]) + "\n");
    const std::string bad = secretFile("bad", "not it\n");

    auto expected = test::parseReadJson(storeVectorRecord("forms_sealed.dat")["READ_JSON"]).entries;
    EXPECT_EQ(listed({"--store-password-file", good}), shownAsUtf8(expected));

    auto r = passwords({"list", "--store-password-file", bad});
    // A wrong store password exits 4, for reading and for writing alike, and the file keeps its
    // bytes.
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_NE(r.err.find("Wrong password."), std::string::npos) << r.err;
    r = add("dave", "pw\n", {"--store-password-file", bad});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(readFileBytes(forms()), storeVectorBytes("forms_sealed.dat"));

    r = add("dave", "pw\n", {"--store-password-file", good, "--default-decryption"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string file = readFileBytes(forms());
    // The rewritten file is a whole number of 32-byte units and holds no login in plain text.
    EXPECT_EQ(file.size() % 32, 0u);
    EXPECT_EQ(file.find("dave"), std::string::npos);
    auto now = listed({"--store-password-file", good});
    ASSERT_EQ(now.size(), 4u);
    // Dave gets only the decryption mark, which is why bob loses his.
    EXPECT_EQ(now[3], (StoredPassword{"dave", "pw", "pw", "", "0", "1"}));
    EXPECT_EQ(now[1].defaultForDecryption, "0");  // bob lost his mark
    // Writing the encrypted list leaves settings.dat as it was.
    EXPECT_EQ(readFileBytes(data() + "/settings.dat"), storeVectorBytes("settings_store.dat"));
}

TEST_F(CliPasswords, TruncatedFileNeitherCrashesNorChanges) {
    test::copyVector("settings_defaults.dat", data() + "/settings.dat");
    // The first 100 bytes: the file declares two records but does not hold them.
    const std::string damaged = storeVectorBytes("forms_two.dat").substr(0, 100);
    test::writeBytes(forms(), damaged);
    auto r = passwords({"list", "--json", "--show"});
    // Exit code 2 for a damaged file, yet the entries that could be read are still printed.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Password file has been corrupted: it ends before its 2 records do."), std::string::npos)
        << r.err;
    EXPECT_EQ(test::parseReadJson(r.out).entries.size(), 1u);  // what could be read
    for (auto args : std::vector<std::vector<std::string>>{{"remove", "1"}}) EXPECT_EQ(passwords(args).exitCode, 2);
    r = add("eve", "pw\n");
    EXPECT_EQ(r.exitCode, 2);
    // Writing is refused with exit 2, and the message says the file was not changed.
    EXPECT_NE(r.err.find("left unchanged"), std::string::npos) << r.err;
    EXPECT_EQ(readFileBytes(forms()), damaged);
    // Only the lock file joins the folder: no temporary or backup file is left behind.
    EXPECT_EQ(test::folderEntries(data()), (std::vector<std::string>{"forms.dat", "forms.dat.lock", "settings.dat"}));

    // Hostile numbers too.
    std::string hostile = storeVectorBytes("forms_two.dat");
    hostile[39] = hostile[40] = hostile[41] = hostile[42] = '\xFF';
    test::writeBytes(forms(), hostile);
    EXPECT_EQ(passwords({"list"}).exitCode, 2);
    // The program neither hangs nor rewrites the file.
    EXPECT_EQ(readFileBytes(forms()), hostile);
}

// A named pipe as a data file would hang a reader that waits for a writer: it is refused as any
// unreadable file, and left as it is.
TEST_F(CliPasswords, ANamedPipeAsDataFileIsRefusedWithoutWaiting) {
    struct Case {
        const char* pipe;
        std::string listError;
    };
    const Case cases[] = {
        {"forms.dat", "Could not open file \"" + forms() + "\", open error 22"},
        {"settings.dat", "File open error 22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pipe);
        // Each case starts from a fresh folder with default settings, so the previous case's pipe
        // is gone.
        std::filesystem::remove_all(data());
        std::filesystem::create_directory(data());
        test::copyVector("settings_defaults.dat", data() + "/settings.dat");
        const std::string pipe = data() + "/" + c.pipe;
        std::filesystem::remove(pipe);
        // The pipe has no writer, so a plain blocking open for reading would wait forever.
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        auto r = passwords({"list"});
        EXPECT_NE(r.err.find(c.listError), std::string::npos) << r.err;
        add("eve", "pw\n");  // ends; whether it may write depends on which file is the pipe
        // The pipe is still a pipe afterwards, not replaced by a regular file.
        EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    }
}

// Without settings.dat the list is treated as empty and a warning is printed, but the existing
// forms.dat is neither read nor overwritten.
TEST_F(CliPasswords, WithoutSettingsTheFileIsNotReadNorOverwritten) {
    test::copyVector("forms_two.dat", forms());
    auto r = passwords({"list"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "No stored passwords.\n");
    EXPECT_NE(r.err.find("settings.dat is missing"), std::string::npos) << r.err;
    // Adding is refused with exit 2.
    EXPECT_EQ(add("eve", "pw\n").exitCode, 2);
    EXPECT_EQ(readFileBytes(forms()), storeVectorBytes("forms_two.dat"));
}

TEST_F(CliPasswords, RefusesToWriteWhileTheDesktopProgramRunsForTheFolder) {
    test::copyVector("settings_defaults.dat", data() + "/settings.dat");
    test::copyVector("forms_two.dat", forms());
    // Makes this data folder the installation's, which runs without --data-folder use.
    ASSERT_EQ(writeInstallerRecord(data()), 0);
    std::filesystem::create_directory(dir_.file("runtime/Silvervaultkeeperstudio"));
    // An exclusive flock held on instance.lock in the runtime folder is what the program reports
    // as the desktop program "running for" the folder.
    int lock = ::open(dir_.file("runtime/Silvervaultkeeperstudio/instance.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    auto r = add("eve", "pw\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("is running for"), std::string::npos) << r.err;
    // Without --data-folder the installation's folder is used, which is the locked one, so
    // removing is refused too.
    r = passwords({"remove", "1"}, /*withFolder=*/false);  // the installation folder by default
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(readFileBytes(forms()), storeVectorBytes("forms_two.dat"));
    EXPECT_EQ(passwords({"list"}, /*withFolder=*/false).exitCode, 0);  // reading is fine

    // Another data folder is not the running program's.
    std::filesystem::create_directory(dir_.file("other"));
    // The lock applies to the installation's folder only; another folder can be written while it
    // is held.
    r = test::runProgram(test::cliPath(), {"passwords", "add", "--data-folder", dir_.file("other"), "--login", "x",
                                           "--password-file", secretFile("pw", "p\n")});
    EXPECT_EQ(r.exitCode, 0) << r.err;

    ::close(lock);
    EXPECT_EQ(add("eve", "pw\n").exitCode, 0);
}

// Runs the companion several times at once; the exit codes in start order.
std::vector<int> runAtOnce(const std::vector<std::vector<std::string>>& runs) {
    // Every child is started before any is waited for, so the runs overlap; codes come back in
    // start order.
    const std::string program = test::cliPath();
    std::vector<pid_t> pids;
    for (const auto& args : runs) {
        pid_t pid = ::fork();
        if (pid == 0) {
            // Standard input, output and error go to /dev/null, so the children read nothing and
            // print nowhere.
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::setsid();
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        pids.push_back(pid);
    }
    std::vector<int> codes;
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child killed by a signal has no exit status and counts as -1.
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return codes;
}

TEST_F(CliPasswords, ConcurrentAddsKeepEveryEntry) {
    // Each run reads the list, adds and saves: without the data folder's lock the later save
    // carries only its own entry and one of the two is lost.
    test::copyVector("settings_defaults.dat", data() + "/settings.dat");
    const std::string pw = secretFile("pw", "pw\n");
    // Three runs per round over 12 rounds: 36 distinct logins, from "a0" to "c11".
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::vector<std::string>> runs;
        for (const char* who : {"a", "b", "c"})
            runs.push_back({"passwords", "add", "--data-folder", data(), "--login", who + std::to_string(round),
                            "--password-file", pw});
        EXPECT_EQ(runAtOnce(runs), (std::vector<int>{0, 0, 0})) << "round " << round;
    }
    std::set<std::string> logins;
    for (const StoredPassword& e : listed()) logins.insert(e.login);
    // All 36 logins are present, so no concurrent save overwrote another's entry.
    EXPECT_EQ(logins.size(), 3u * kRounds);
}

TEST_F(CliPasswords, AWriterWaitsForTheFolderLockAndRefusesAPlantedOne) {
    test::copyVector("settings_defaults.dat", data() + "/settings.dat");
    const std::string lockPath = data() + "/forms.dat.lock";
    // O_CLOEXEC keeps the descriptor out of any program this process executes, so the close in the
    // thread releases the flock.
    int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    // The add starts while the lock is held and must wait the 400 ms for the thread to release it.
    std::thread release([lock] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ::close(lock);
    });
    auto r = add("eve", "pw\n");  // waits for the holder, then saves
    release.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(listed().size(), 1u);

    // A link planted as the lock file would let another user's file be locked, or created.
    ASSERT_EQ(::unlink(lockPath.c_str()), 0);
    // The lock file becomes a link to a path that does not exist yet.
    ASSERT_EQ(::symlink(dir_.file("elsewhere").c_str(), lockPath.c_str()), 0);
    r = add("mallory", "pw\n");
    EXPECT_EQ(r.exitCode, 2);
    // The program refuses to open the link, exits 2 and writes nothing.
    EXPECT_EQ(r.err, "The data folder \"" + data() + "\" could not be locked (\"forms.dat.lock\", open error 40). "
                     "Nothing was written.\n");
    // The link's target was not created.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("elsewhere")));
    EXPECT_EQ(listed().size(), 1u);
}

TEST_F(CliPasswords, UsageErrorsAndMissingInstallation) {
    const struct {
        const char* what;
        std::function<test::ProgramResult()> run;
        int exitCode;
        // An empty text always matches, since find("") returns 0.
        std::string says;  // part of the error output; empty: anything
    } cases[] = {
        {"no login", [&] { return passwords({"add", "--password-file", secretFile("pw", "x\n")}); }, 1, ""},
        {"blank login", [&] { return add("   ", "x\n"); }, 1, "You should enter user name"},
        {"blank password", [&] { return add("eve", "  \n"); }, 1, "You should enter password for encryption"},
        {"unknown command", [&] { return passwords({"frob"}); }, 1, ""},
        {"extra argument", [&] { return passwords({"list", "extra"}); }, 1, ""},
        {"no installer record", [&] { return passwords({"list"}, /*withFolder=*/false); }, 2,
         "Silvervaultkeeperstudio is not installed."},
        {"missing folder",
         [&] { return test::runProgram(test::cliPath(), {"passwords", "list", "--data-folder", dir_.file("nowhere")}); },
         2, ""},
    };
    // Usage mistakes exit 1; a missing installation or folder exits 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::ProgramResult r = c.run();
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // None of the failed runs created forms.dat.
    EXPECT_FALSE(std::filesystem::exists(forms()));
}

TEST_F(CliPasswords, EncryptingTakesItsDefaultsFromTheDataFolder) {
    const std::string pw = secretFile("text-pw", "pw\n");
    // Encrypts "plain text" given as the program's input and returns the parsed header; a header
    // that fails to parse fails the test and yields a default header.
    auto encrypt = [&](std::vector<std::string> extra) {
        std::vector<std::string> args{"encrypt-text", "--password-file", pw};
        args.insert(args.end(), extra.begin(), extra.end());
        auto r = test::runProgram(test::cliPath(), args, "plain text");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        auto header = ParseEncryptedHeader(NormaliseEncryptedText(r.out));
        EXPECT_TRUE(header);
        return header.value_or(EncryptedHeader{});
    };
    // Never a check value (it would be the key itself), whatever the settings say.
    const struct {
        const char* settings;  // copied into the data folder first; nullptr: none anywhere
        std::vector<std::string> args;
        int passes;
    } cases[] = {
        {nullptr, {}, 1},
        {"settings_custom.dat", {"--data-folder", data()}, 10},  // ten passes, no check value
        {"settings_custom.dat", {"--data-folder", data(), "--passes", "2", "--no-check"}, 2},
        // "Encrypt with password check confirmation" on: still no check value.
        {"settings_defaults.dat", {"--data-folder", data()}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "no settings");
        // Settings are copied cumulatively, so the first case runs before any settings.dat exists.
        if (c.settings) test::copyVector(c.settings, data() + "/settings.dat");
        const EncryptedHeader h = encrypt(c.args);
        EXPECT_EQ(h.passes, c.passes);
        EXPECT_TRUE(h.checkValue.empty());
    }
    test::copyVector("settings_custom.dat", data() + "/settings.dat");

    // Files the same way: the header in front of the raw blocks.
    test::writeBytes(dir_.file("plain.txt"), "file content");
    auto r = test::runProgram(test::cliPath(), {"encrypt-file", dir_.file("plain.txt"), dir_.file("plain.enc"),
                                                "--data-folder", data(), "--password-file", pw, "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The header is parsed from the first 200 bytes of the encrypted file.
    auto fileHeader = ParseEncryptedHeader(readFileBytes(dir_.file("plain.enc")).substr(0, 200));
    ASSERT_TRUE(fileHeader);
    EXPECT_EQ(fileHeader->passes, 10);
    EXPECT_TRUE(fileHeader->checkValue.empty());

    // The installation's settings when no folder is named.
    ASSERT_EQ(writeInstallerRecord(data()), 0);
    const EncryptedHeader h = encrypt({});
    EXPECT_EQ(h.passes, 10);
    EXPECT_TRUE(h.checkValue.empty());
}

TEST_F(CliPasswords, ImportsTheExportsOfOtherProgramsAndSkipsWhatItHas) {
    auto csv = [](const std::string& name) { return test::testDataDir() + "/csv/" + name; };
    // Import reports its counts: imported, skipped and why, and notes left out.
    auto r = passwords({"import", csv("keepassxc.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "3 record(s) imported, 1 skipped: 1 without a password. The notes of 2 record(s) were left "
                     "out: the stored passwords have no place for notes.\n");
    ASSERT_EQ(passwords({"import", csv("chrome.csv")}).exitCode, 0);
    ASSERT_EQ(passwords({"import", csv("firefox.csv")}).exitCode, 0);
    // The three imports in order; each imported password serves for both encryption and
    // decryption, and no default mark is set.
    const std::vector<StoredPassword> expected{
        {"Mail (alice@example.org)", "p@ss, word", "p@ss, word", "https://mail.example.org", "0", "0"},
        {"Bank of Example", "s\xC3\xA9" "cret\xC3\xA9", "s\xC3\xA9" "cret\xC3\xA9", "https://bank.example", "0", "0"},
        {"Mail copy (alice@example.org)", "p@ss, word", "p@ss, word", "https://mail.example.org", "0", "0"},
        {"example.com (carol)", "pa\"ss,1", "pa\"ss,1", "https://example.com/login", "0", "0"},
        {"site.example", "hunter2", "hunter2", "https://site.example/", "0", "0"},
        {"erin", "fx\xE2\x82\xACpass", "fx\xE2\x82\xACpass", "https://www.mozilla.example", "0", "0"},
        {"https://nouser.example", "only-password", "only-password", "https://nouser.example", "0", "0"},
    };
    EXPECT_EQ(listed(), expected);
    // Importing chrome.csv again adds nothing: every row is either without a password or already
    // stored.
    r = passwords({"import", csv("chrome.csv")});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "0 record(s) imported, 3 skipped: 1 without a password, 2 already stored.\n");

    // A malformed or foreign file exits non-zero and leaves forms.dat as it was.
    const std::string before = readFileBytes(forms());
    // A malformed, unknown or missing file exits 2, names the file and leaves forms.dat as it was.
    for (const char* name : {"unterminated.csv", "unknown.csv", "missing.csv"}) {
        r = passwords({"import", csv(name)});
        EXPECT_EQ(r.exitCode, 2) << name;
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
        EXPECT_EQ(readFileBytes(forms()), before);
    }
    // Import without a file is a usage error.
    EXPECT_EQ(passwords({"import"}).exitCode, 1);
}

TEST_F(CliPasswords, ExportThenImportOnAFreshFolderGivesTheSameList) {
    // The comma and quotes in the password must survive CSV quoting on export and import.
    add("alice", "enc, \"1\"\ndec 1\n", {"--url", "http://a.example", "--default-encryption"});
    add("bob \xC3\xA9", "same\n", {"--default-decryption"});
    const std::vector<StoredPassword> original = listed();
    ASSERT_EQ(original.size(), 2u);

    const std::string file = dir_.file("export.csv");
    auto r = passwords({"export", file});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The export is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string exported = readFileBytes(file);
    // Overwriting needs --force.
    r = passwords({"export", file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
    // Forced export overwrites the file; the first export is then restored, so the fresh folder
    // receives the original two entries.
    add("carol", "x\n");
    ASSERT_EQ(passwords({"export", file, "--force"}).exitCode, 0);
    EXPECT_NE(readFileBytes(file), exported);
    test::writeBytes(file, exported);

    std::filesystem::create_directory(dir_.file("fresh"));
    r = test::runProgram(test::cliPath(), {"passwords", "import", "--data-folder", dir_.file("fresh"), file});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = test::runProgram(test::cliPath(), {"passwords", "list", "--data-folder", dir_.file("fresh"), "--json", "--show"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The marks survive the round trip as well as the texts.
    EXPECT_EQ(test::parseReadJson(r.out).entries, original);
}

TEST_F(CliPasswords, ExportWritesTheChosenFormat) {
    add("Mail (alice)", "enc\ndec\n");
    const struct {
        std::vector<std::string> format;
        int exitCode;
        std::string bytes;  // of the file written
    } cases[] = {
        {{}, 0, "login,encryptionPassword,decryptionPassword,url,defaultForEncryption,defaultForDecryption\r\n"
                "Mail (alice),enc,dec,,0,0\r\n"},
        {{"--format", "ours"}, 0, "login,encryptionPassword,decryptionPassword,url,defaultForEncryption,"
                                  "defaultForDecryption\r\nMail (alice),enc,dec,,0,0\r\n"},
        {{"--format", "keepass"}, 0, "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n"
                                     "\"Silvervaultkeeperstudio\",\"Mail\",\"alice\",\"enc\",\"\",\"Password for encryption\"\n"
                                     "\"Silvervaultkeeperstudio\",\"Mail\",\"alice\",\"dec\",\"\",\"Password for decryption\"\n"},
        {{"--format", "chromium"}, 0, "name,url,username,password\nMail,,alice,enc\nMail,,alice,dec\n"},
        {{"--format", "firefox"}, 1, ""},
        {{"--format", "KeePass"}, 1, ""},
        {{"--format"}, 1, ""},
    };
    for (const auto& c : cases) {
        const std::string file = dir_.file("out.csv");
        // Removed every time, so a failing case can show that nothing was written.
        std::filesystem::remove(file);
        std::vector<std::string> args{"export", file};
        args.insert(args.end(), c.format.begin(), c.format.end());
        // The last argument names the case: the format, or the file path for the default.
        SCOPED_TRACE(args.back());
        auto r = passwords(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        if (c.exitCode == 0) {
            EXPECT_EQ(readFileBytes(file), c.bytes);
        } else {
            EXPECT_FALSE(std::filesystem::exists(file));
            EXPECT_NE(r.err.find("Usage:"), std::string::npos) << r.err;
        }
    }
}

TEST_F(CliPasswords, ImportAndExportOfAnEncryptedListNeedTheStorePassword) {
    test::copyVector("settings_store.dat", data() + "/settings.dat");
    test::copyVector("forms_sealed.dat", forms());
    const std::string good = secretFile("store", test::fromHex(storeVectorRecord("settings_store.dat")["STORE_PASSWORD_HEX"]) + "\n");
    const std::string bad = secretFile("bad", "not it\n");
    const std::string csv = test::testDataDir() + "/csv/chrome.csv";

    // A wrong store password refuses import and export alike with exit 4, and export writes no
    // file.
    EXPECT_EQ(passwords({"import", csv, "--store-password-file", bad}).exitCode, 4);
    EXPECT_EQ(passwords({"export", dir_.file("out.csv"), "--store-password-file", bad}).exitCode, 4);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("out.csv")));
    EXPECT_EQ(readFileBytes(forms()), storeVectorBytes("forms_sealed.dat"));

    auto r = passwords({"import", csv, "--store-password-file", good});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The import keeps the list encrypted on disk.
    EXPECT_EQ(readFileBytes(forms()).find("hunter2"), std::string::npos);  // still encrypted
    EXPECT_EQ(listed({"--store-password-file", good}).back().encryptionPassword, "hunter2");
    r = passwords({"export", dir_.file("out.csv"), "--store-password-file", good});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The export, by contrast, holds the passwords in plain text.
    EXPECT_NE(readFileBytes(dir_.file("out.csv")).find("hunter2"), std::string::npos);
}

TEST_F(CliPasswords, GeneratesPasswordsOfTheChosenGroupsAndLength) {
    auto generate = [](std::vector<std::string> args) {
        args.insert(args.begin(), "generate-password");
        return test::runProgram(test::cliPath(), args);
    };
    // Splits on LF; text after the last LF is dropped, so a trailing line end adds no empty line.
    auto lines = [](const std::string& out) {
        std::vector<std::string> result;
        std::size_t start = 0;
        for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
            result.push_back(out.substr(start, end - start));
        return result;
    };
    // True when every character of s belongs to set.
    auto only = [](const std::string& s, const char* set) { return s.find_first_not_of(set) == std::string::npos; };
    const char* kDigits = "0123456789";
    const char* kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const char* kLetters = "abcdefghijklmnopqrstuvwxyz";

    // Defaults without settings: 12 characters of all three groups; every call differs.
    auto r = generate({"--data-folder", data(), "--count", "20"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto first = lines(r.out);
    ASSERT_EQ(first.size(), 20u);
    // Twenty distinct passwords in one run.
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 20u);
    for (const std::string& p : first) EXPECT_EQ(p.size(), 12u);
    // Without --count one password is printed.
    EXPECT_EQ(lines(generate({"--data-folder", data()}).out).size(), 1u);

    const struct {
        std::vector<std::string> args;
        std::size_t length;
        const char* set;
    } cases[] = {
        {{"--length", "40", "--no-letters", "--no-capitals"}, 40, kDigits},
        {{"--length", "100", "--no-letters", "--no-digits"}, 100, kCapitals},
        {{"--length", "1", "--no-capitals", "--no-digits"}, 1, kLetters},
    };
    for (const auto& c : cases) {
        auto args = c.args;
        args.insert(args.end(), {"--data-folder", data(), "--count", "5"});
        r = generate(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        for (const std::string& p : lines(r.out)) {
            EXPECT_EQ(p.size(), c.length);
            EXPECT_TRUE(only(p, c.set)) << p;
        }
    }

    // The installation's settings are the defaults; the flags still override them.
    {
        AppSettings settings;
        settings.setDataFolder(data());
        settings.generatorLength = 7;
        settings.generatorLetters = false;
        settings.generatorCapitals = false;
        ASSERT_TRUE(settings.saveSettings());
    }
    ASSERT_EQ(writeInstallerRecord(data()), 0);
    r = generate({});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(lines(r.out).size(), 1u);
    EXPECT_EQ(lines(r.out)[0].size(), 7u);
    EXPECT_TRUE(only(lines(r.out)[0], kDigits));
    // Flags override the settings: capitals on and digits off leave only capitals.
    r = generate({"--capitals", "--no-digits"});
    EXPECT_TRUE(only(lines(r.out)[0], kCapitals)) << r.out;

    // Out-of-range length or count, contradictory flags and an extra argument are usage errors.
    for (auto bad : std::vector<std::vector<std::string>>{{"--length", "0"}, {"--length", "101"}, {"--count", "0"},
                                                          {"--digits", "--no-digits"}, {"extra"}})
        EXPECT_EQ(generate(bad).exitCode, 1);
    // With letters and capitals off in the settings, --no-digits leaves no group: exit 1, the
    // message, and no output.
    r = generate({"--no-digits"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Password can't be generated, as you haven't chosen any symbols.\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(CliPasswords, RefusesWhatTheStoreCannotKeepAndWritesNothing) {
    // A login holding a blank followed by vertical bars is refused with exit 1.
    auto r = add("x |||||||||| y", "pass\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Row 1: the user name/login holds a blank followed by eight vertical bars"), std::string::npos)
        << r.err;
    r = add("bob", "pass ||||||||||\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Row 1: the password for encryption holds a blank"), std::string::npos) << r.err;
    // Neither refusal created forms.dat.
    EXPECT_FALSE(std::filesystem::exists(forms()));

    // One zero byte in an imported password, into the encrypted list: refused as a whole.
    test::copyVector("settings_store.dat", data() + "/settings.dat");
    test::copyVector("forms_sealed.dat", forms());
    const std::string store =
        secretFile("store", test::fromHex(storeVectorRecord("settings_store.dat")["STORE_PASSWORD_HEX"]) + "\n");
    const std::string csv = dir_.file("zero.csv");
    // The s suffix keeps the zero byte inside the string; without it the literal would end at the
    // zero.
    test::writeBytes(csv, "name,url,username,password\nsite,http://s.example,me,\"pa\0ss\"\n"s);
    r = passwords({"import", csv, "--store-password-file", store});
    // One bad row refuses the whole import with exit 2, and forms.dat keeps its bytes.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("cannot be imported: in the row on line 2, the password for encryption holds a zero byte"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(readFileBytes(forms()), storeVectorBytes("forms_sealed.dat"));
}

TEST_F(CliPasswords, ListShowsControlsInStoredTextsAsMarks) {
    test::copyVector("settings_defaults.dat", data() + "/settings.dat");
    // An escape sequence that retitles the terminal, a bell, a colour, a C1 CSI (U+009B).
    test::writeBytes(forms(), writePlainForms({{"\x1b]0;owned\x07red\x1b[31m", "\tpw\r\n", "\tpw\r\n",
                                               "http://a\xC2\x9B" "2J", "0", "0"}}));
    auto r = passwords({"list", "--show"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("1  ?]0;owned?red?[31m  ?pw??"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("http://a?2J\n"), std::string::npos) << r.out;
    r = passwords({"list", "--json", "--show"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"login\": \"\\u001b]0;owned\\u0007red\\u001b[31m\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"url\": \"http://a\\u009b2J\""), std::string::npos) << r.out;
    // Neither output holds a raw ESC, BEL or U+009B.
    for (const std::string& out : {passwords({"list", "--show"}).out, r.out}) {
        EXPECT_EQ(out.find('\x1b'), std::string::npos);
        EXPECT_EQ(out.find('\x07'), std::string::npos);
        EXPECT_EQ(out.find("\xC2\x9B"), std::string::npos);
    }
}

TEST_F(CliPasswords, ExportDoesNotFollowALinkPlantedInASharedFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    add("alice", "secret\n");
    const std::string shared = dir_.file("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    // Sticky and writable by everyone.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string victim = dir_.file("victim");
    test::writeBytes(victim, "the victim's file");
    const std::string planted = shared + "/passwords.csv";
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    // The link belongs to a user other than the one running the test.
    ASSERT_EQ(::lchown(planted.c_str(), 54321, 54321), 0);
    auto r = passwords({"export", planted, "--force"});
    EXPECT_EQ(r.exitCode, 2);
    // Export exits 2 with EACCES, and the link's target keeps its content.
    EXPECT_NE(r.err.find("Could not write file \"" + planted + "\", error " + std::to_string(EACCES)), std::string::npos)
        << r.err;
    EXPECT_EQ(readFileBytes(victim), "the victim's file");
}

}  // namespace
}  // namespace svk
