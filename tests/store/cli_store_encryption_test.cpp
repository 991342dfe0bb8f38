// The command-line companion's encrypt-store and decrypt-store, run as a script would, through
// every variant: each step of the table runs the command and checks which file holds the list,
// which password opens it, and that no entry was lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/core/files.h"
#include "store/app_config.h"
#include "store/encryption_format.h"
#include "store/forms_file.h"
#include "tests/store/store_fixtures.h"
#include "tests/support/environment.h"
#include "tests/support/run_program.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::readFileBytes;

// Fixture that gives each test its own temporary folder and runs the command-line program against
// a data folder inside it. The XDG config and runtime variables are pointed into the same folder
// for the lifetime of the test.
class CliStoreEncryption : public ::testing::Test {
protected:
    // dir_ is declared before config_ and runtime_, so it is built first and dir_.file() can
    // already be used in this initializer list.
    CliStoreEncryption()
        : config_("XDG_CONFIG_HOME", dir_.file("config")), runtime_("XDG_RUNTIME_DIR", dir_.file("runtime")) {}
    void SetUp() override {
        std::filesystem::create_directory(data());
        std::filesystem::create_directory(dir_.file("runtime"));
        ::chmod(dir_.file("runtime").c_str(), 0700);
        // Each password file holds its name plus " pw", so secret-A holds "A pw\n". That makes A,
        // B, C and wrong four distinct passwords, and "wrong" matches none of the others.
        for (const char* name : {"A", "B", "C", "wrong"}) test::writeBytes(secret(name), std::string(name) + " pw\n");
        // A file with only a newline gives an empty password, which encrypt-store is expected to
        // refuse.
        test::writeBytes(secret("empty"), "\n");
    }
    std::string data() const { return dir_.file("data"); }
    std::string secret(const std::string& name) const { return dir_.file("secret-" + name); }
    // The subcommand must be args[0], because the folder option goes right after it. For example,
    // {"list","--json"} becomes {"passwords","list","--data-folder",<data>,"--json"}. An empty
    // args vector is not allowed here.
    test::ProgramResult passwords(std::vector<std::string> args) {
        args.insert(args.begin() + 1, {"--data-folder", data()});
        args.insert(args.begin(), "passwords");
        return test::runProgram(test::cliPath(), args);
    }
    // Reads the app config from the data folder, sets the format and writes it back. A failed load
    // or save aborts this helper through ASSERT, and the calling test goes on.
    void chooseFormat(EncryptionFormat format) {
        AppConfig config;
        ASSERT_EQ(config.load(appConfigPath(data())), 0);
        chooseEncryptionFormat(config, format);
        ASSERT_EQ(config.save(appConfigPath(data())), 0);
    }
    // The logins listed with the password of `name` (empty: none given).
    std::vector<std::string> logins(const std::string& name, int& exitCode) {
        std::vector<std::string> args{"list", "--json"};
        if (!name.empty()) args.insert(args.end(), {"--store-password-file", secret(name)});
        auto r = passwords(args);
        exitCode = r.exitCode;
        std::vector<std::string> out;
        if (r.exitCode == 0)
            for (const StoredPassword& e : test::parseReadJson(r.out).entries) out.push_back(e.login);
        return out;
    }

    test::TempDir dir_;
    test::ScopedEnvironment config_, runtime_;
};

// PlainForms and EncryptedForms both live in forms.dat and are told apart by whether the file
// parses as plain. ModernForms lives in forms.svk.
enum class Held { PlainForms, EncryptedForms, ModernForms };

struct Step {
    const char* what;
    EncryptionFormat format;
    std::vector<std::string> command;  // "$X" stands for the password file of X
    int exitCode;
    Held held;             // which file holds the list afterwards
    const char* opensWith;  // the password that lists it ("" for a plain list)
};

TEST_F(CliStoreEncryption, EveryVariantOnAndOffKeepsTheList) {
    for (const char* login : {"alice", "bob"}) {
        test::writeBytes(secret("entry"), "entry pw\n");
        auto r = passwords({"add", "--login", login, "--password-file", secret("entry")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    using F = EncryptionFormat;
    // The steps run in order against one store, and each starts from what the one before left. For
    // example, "modern without the old password" exits 4 and leaves the compatible store that A
    // opens. The next step then converts it with A. Exit code 1 marks a missing or empty password,
    // and 4 a wrong one.
    const Step steps[] = {
        {"no password file", F::Compatible, {"encrypt-store"}, 1, Held::PlainForms, ""},
        {"an empty password", F::Compatible, {"encrypt-store", "--store-password-file", "$empty"}, 1,
         Held::PlainForms, ""},
        {"compatible on", F::Compatible, {"encrypt-store", "--store-password-file", "$A"}, 0, Held::EncryptedForms,
         "A"},
        {"modern without the old password", F::Modern,
         {"encrypt-store", "--store-password-file", "$B", "--old-store-password-file", "$wrong"}, 4,
         Held::EncryptedForms, "A"},
        {"modern with a new password", F::Modern,
         {"encrypt-store", "--store-password-file", "$B", "--old-store-password-file", "$A"}, 0, Held::ModernForms,
         "B"},
        {"modern, a new password again", F::Modern,
         {"encrypt-store", "--store-password-file", "$C", "--old-store-password-file", "$B"}, 0, Held::ModernForms,
         "C"},
        {"off with a wrong password", F::Modern, {"decrypt-store", "--store-password-file", "$wrong"}, 4,
         Held::ModernForms, "C"},
        {"modern off", F::Modern, {"decrypt-store", "--store-password-file", "$C"}, 0, Held::PlainForms, ""},
        {"off again", F::Modern, {"decrypt-store", "--store-password-file", "$C"}, 0, Held::PlainForms, ""},
        {"modern on", F::Modern, {"encrypt-store", "--store-password-file", "$A"}, 0, Held::ModernForms, "A"},
        {"back to compatible", F::Compatible,
         {"encrypt-store", "--store-password-file", "$B", "--old-store-password-file", "$A"}, 0,
         Held::EncryptedForms, "B"},
        {"compatible off", F::Compatible, {"decrypt-store", "--store-password-file", "$B"}, 0, Held::PlainForms, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        chooseFormat(step.format);
        std::vector<std::string> command;
        // "$A" becomes the path of secret-A. Arguments without a leading '$' pass through
        // unchanged.
        for (const std::string& arg : step.command) command.push_back(arg[0] == '$' ? secret(arg.substr(1)) : arg);
        auto r = passwords(command);
        EXPECT_EQ(r.exitCode, step.exitCode) << r.err;
        const bool modern = step.held == Held::ModernForms;
        // Exactly one of the two files may exist after each step, whether it succeeded or failed.
        EXPECT_EQ(fileExists(data() + "/forms.svk"), modern);
        EXPECT_EQ(fileExists(data() + "/forms.dat"), !modern);
        if (!modern) {
            // A forms.dat that does not read as Complete plain forms is counted as encrypted.
            const bool plain = readPlainForms(readFileBytes(data() + "/forms.dat")).status == FormsReadStatus::Complete;
            EXPECT_EQ(plain, step.held == Held::PlainForms);
        }
        int code = -1;
        // With an empty opensWith, logins passes no store password, so a plain list must open
        // without one.
        EXPECT_EQ(logins(step.opensWith, code), (std::vector<std::string>{"alice", "bob"}));
        EXPECT_EQ(code, 0);
        // For encrypted stores, also check that the wrong password is refused with code 4.
        if (step.opensWith[0] != '\0') {
            logins("wrong", code);
            EXPECT_EQ(code, 4);
        }
    }
}

// The other commands work on forms.svk with its password as they do on forms.dat.
TEST_F(CliStoreEncryption, AddAndRemoveWorkOnTheModernStore) {
    // The modern format is chosen before the store is encrypted, so encrypt-store writes
    // forms.svk.
    chooseFormat(EncryptionFormat::Modern);
    test::writeBytes(secret("entry"), "entry pw\n");
    ASSERT_EQ(passwords({"add", "--login", "alice", "--password-file", secret("entry")}).exitCode, 0);
    ASSERT_EQ(passwords({"encrypt-store", "--store-password-file", secret("A")}).exitCode, 0);
    // This copy lets the test check that a refused add leaves the file byte for byte as it was.
    const std::string before = readFileBytes(data() + "/forms.svk");
    auto r = passwords({"add", "--login", "bob", "--password-file", secret("entry"), "--store-password-file",
                        secret("wrong")});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(readFileBytes(data() + "/forms.svk"), before);
    r = passwords({"add", "--login", "bob", "--password-file", secret("entry"), "--store-password-file", secret("A")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Entry 1 is alice, the first one added. Removing it leaves only bob.
    r = passwords({"remove", "1", "--store-password-file", secret("A")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int code = -1;
    EXPECT_EQ(logins("A", code), std::vector<std::string>{"bob"});
    // bob is stored, yet his login does not appear in the raw bytes, so the contents are not held
    // as plain text.
    EXPECT_EQ(readFileBytes(data() + "/forms.svk").find("bob"), std::string::npos);
    // A damaged file is told as such, not as a wrong password.
    std::string damaged = readFileBytes(data() + "/forms.svk");
    // Flips the lowest bit of the middle byte, so the length stays the same but the contents no
    // longer match.
    damaged[damaged.size() / 2] ^= 1;
    test::writeBytes(data() + "/forms.svk", damaged);
    r = passwords({"list", "--store-password-file", secret("A")});
    // Exit code 2 keeps damage apart from the wrong-password code 4.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Password file has been corrupted"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace svk
