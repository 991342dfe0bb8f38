// The text operations of both directions, driven directly: what each way out returns, when the
// password is asked and with which request, and that the modern step goes through the runner.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cipher/encrypted_text.h"
#include "cipher/modern_armor.h"
#include "cipher/modern_container.h"
#include "operations/text_decryption.h"
#include "operations/text_encryption.h"
#include "store/app_settings.h"
#include "tests/modern/modern_vectors.h"
#include "tests/support/test_paths.h"
#include "tests/support/vector_files.h"

namespace svk {
namespace {

// A compatible vector of tests/data/text.txt: its encrypted text, password and plain text.
struct CompatibleVector {
    std::string encrypted;
    std::string password;
    std::string plain;
};

// Reads every record of tests/data/text.txt on each call and returns the first whose CASE field
// equals `name`, turning the hex-coded password and plain text into raw bytes; the encrypted text
// is taken as it stands.
CompatibleVector compatibleVector(const std::string& name) {
    for (const test::KeyValueRecord& r : test::readKeyValueRecords(test::testDataDir() + "/text.txt"))
        if (r.at("CASE") == name)
            return {r.at("ENCRYPTED"), test::fromHex(r.at("PASSWORD_HEX")), test::fromHex(r.at("DECRYPTED_HEX"))};
    // A non-fatal failure: the test goes on with an empty vector, so the later comparisons fail
    // with the case name in their trace instead of stopping the test here.
    ADD_FAILURE() << "no vector " << name;
    return {};
}

// Returns the first modern vector whose `text` is not empty, the one vector that decryptText can
// be given as text.
test::ModernVector modernTextVector() {
    for (const test::ModernVector& v : test::readModernVectors())
        if (!v.text.empty()) return v;
    ADD_FAILURE() << "no modern text vector";
    return {};
}

// A modern container whose header asks for 512 MiB and 4 passes: refused before any key is made.
std::string demandingContainer() {
    // Sealed with the quick header, then bytes of the header are overwritten by hand, so the
    // container stays well formed apart from the cost it states.
    std::string container = sealModernContainer("words", "pw", test::quickHeader()).container;
    container[12] = 4;  // the passes
    // The memory in KiB, little-endian: 0x00080000.
    container[16] = 0;
    container[17] = 0;
    // Byte 18 is the third byte of the little-endian value, so 0x08 there gives 0x08 * 65536 =
    // 524288 KiB, which is 512 MiB; the refusal text must name exactly that figure.
    container[18] = 0x08;
    container[19] = 0;
    return container;
}

// Answers the password question from a script and records every request.
struct ScriptedPassword {
    // `givenPasses` is handed back in every answer; the encryption test gives 3 and then reads
    // that count back from the compatible header.
    explicit ScriptedPassword(std::optional<std::string> given, int givenPasses = 1)
        : password(std::move(given)), passes(givenPasses) {}

    std::optional<std::string> password;  // nullopt: the user cancels
    // Copied into each answer, whatever the request says.
    int passes;
    // Every request is recorded, including the ones that end in a cancel, so "asked" means at
    // least one entry here.
    std::vector<PasswordRequest> requests;

    // The lambda captures `this`, so the script must outlive the callback and must not be moved or
    // copied after callback() is called; the password is read at each call, so changing `password`
    // later changes the next answer.
    PasswordCallback callback() {
        return [this](const PasswordRequest& request, PasswordAnswer& answer) {
            requests.push_back(request);
            // Returning false leaves `answer` untouched and stands for the user cancelling.
            if (!password) return false;
            answer.password = *password;
            // The check flag of the request is echoed back, so the answer keeps whatever the
            // operation asked for.
            answer.checkFlag = request.checkFlag;
            answer.passes = passes;
            return true;
        };
    }
};

// One decryption per row, each with fresh settings and a fresh script, comparing the status, the
// modern status, the plain text and whether the password was asked at all.
TEST(TextDecryption, EveryWayOutHasItsStatus) {
    const CompatibleVector checked = compatibleVector("t01");
    const CompatibleVector unchecked = compatibleVector("t04");
    const test::ModernVector modern = modernTextVector();
    // Cuts the armor just before its end marker, so the text still starts like modern armor but
    // cannot be read: that gives Damaged without a password question.
    const std::string brokenArmor = modern.text.substr(0, modern.text.find("-----END"));
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> password;
        TextStatus status;
        ModernStatus modernStatus;
        std::string plain;
        bool asked;
    };
    // Rows with `asked` false are settled before any password: not encrypted, empty, damaged armor
    // and a refused key cost; a cancel still counts as asked.
    const Case cases[] = {
        {"compatible with check value", checked.encrypted, checked.password, TextStatus::Ok, ModernStatus::Ok,
         checked.plain, true},
        {"compatible without check value", unchecked.encrypted, unchecked.password, TextStatus::Ok, ModernStatus::Ok,
         unchecked.plain, true},
        {"compatible, wrapped by a mail program", unchecked.encrypted.substr(0, 40) + "\r\n" +
                                                      unchecked.encrypted.substr(40) + "\r\n",
         unchecked.password, TextStatus::Ok, ModernStatus::Ok, unchecked.plain, true},
        {"modern", modern.text, modern.password, TextStatus::Ok, ModernStatus::Ok, modern.plain, true},
        {"not encrypted", "just some words", "pw", TextStatus::NotEncrypted, ModernStatus::Ok, "", false},
        {"nothing but white space", " \r\n\t ", "pw", TextStatus::Empty, ModernStatus::Ok, "", false},
        {"empty", "", "pw", TextStatus::Empty, ModernStatus::Ok, "", false},
        {"compatible, wrong password (check value)", checked.encrypted, "wrong", TextStatus::WrongPassword,
         ModernStatus::Ok, "", true},
        {"compatible, wrong password (filler)", unchecked.encrypted, "wrong", TextStatus::WrongPassword,
         ModernStatus::Ok, "", true},
        {"modern, wrong password", modern.text, "wrong", TextStatus::ModernFailed, ModernStatus::WrongPassword, "",
         true},
        {"modern armor without its end", brokenArmor, "pw", TextStatus::ModernFailed, ModernStatus::Damaged, "",
         false},
        {"compatible, cancelled", checked.encrypted, std::nullopt, TextStatus::Cancelled, ModernStatus::Ok, "", true},
        {"modern, cancelled", modern.text, std::nullopt, TextStatus::Cancelled, ModernStatus::Ok, "", true},
        {"modern, costly key refused", demandingContainer(), "pw", TextStatus::KeyCostRefused, ModernStatus::Ok, "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings settings;
        ScriptedPassword script(c.password);
        TextDecryptionSteps steps;
        steps.settings = &settings;
        steps.askPassword = script.callback();
        // A copy, because decryptText takes the text by reference and may rewrite it; the row
        // itself stays unchanged for the trace.
        std::string text = c.text;
        const TextDecryption done = decryptText(text, steps);
        EXPECT_EQ(done.outcome.status, c.status);
        EXPECT_EQ(done.outcome.modern, c.modernStatus);
        EXPECT_EQ(done.plain, c.plain);
        // The request count is only compared against zero here; its exact size is checked in the
        // confirmation test.
        EXPECT_EQ(!script.requests.empty(), c.asked);
        for (const PasswordRequest& r : script.requests) EXPECT_EQ(r.mode, PasswordMode::Decryption);
        // The warning travels with the refusal, for the front end to say.
        EXPECT_EQ(done.outcome.keyCost.find("512 MiB") != std::string::npos, c.status == TextStatus::KeyCostRefused);
    }
}

// No settings are set on the steps here; the same steps are reused for the modern text after the
// script's password is swapped, which the callback picks up through `this`.
TEST(TextDecryption, ACompatibleTextIsNormalisedInPlaceAModernOneIsNot) {
    const CompatibleVector v = compatibleVector("t01");
    // Two leading blanks, a CR LF in the middle and two trailing blanks; after a successful
    // decryption the string must equal the bare encrypted text, so all of these are removed in
    // place.
    std::string wrapped = "  " + v.encrypted.substr(0, 30) + "\r\n" + v.encrypted.substr(30) + "  ";
    ScriptedPassword script(v.password);
    TextDecryptionSteps steps;
    steps.askPassword = script.callback();
    EXPECT_EQ(decryptText(wrapped, steps).plain, v.plain);
    EXPECT_EQ(wrapped, v.encrypted);

    const test::ModernVector modern = modernTextVector();
    std::string armored = modern.text;
    script.password = modern.password;
    EXPECT_EQ(decryptText(armored, steps).plain, modern.plain);
    // The armored text comes back unchanged, byte for byte.
    EXPECT_EQ(armored, modern.text);
}

// A bare LF gains the CR before it; CR LF, lone CRs and everything else stay as they were.
TEST(TextDecryption, BareLineFeedsBecomeCrLfInPlace) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"no breaks", "no breaks"},
        {"a\nb", "a\r\nb"},
        {"\nstarts", "\r\nstarts"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\n\nb\n", "a\r\n\r\nb\r\n"},
        {"\r\r\n\r", "\r\r\n\r"},
        {"\n\r\n\n", "\r\n\r\n\r\n"},
        {std::string(100, 'x') + "\n" + std::string(100, 'y'), std::string(100, 'x') + "\r\n" + std::string(100, 'y')},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        useCrLfLineBreaks(text);
        // PrintToString shows the input with its control characters escaped when a row fails.
        EXPECT_EQ(text, c.out) << testing::PrintToString(c.in);
    }
}

// The password request asks for confirmation only for a compatible text without a check value and
// only when confirmOnDecrypt is set; a check value or a modern text already catches a wrong
// password.
TEST(TextDecryption, TheConfirmationIsAskedExactlyWithoutCheckValueWhenTheSettingsWantIt) {
    const CompatibleVector checked = compatibleVector("t01");
    const CompatibleVector unchecked = compatibleVector("t02");
    const test::ModernVector modern = modernTextVector();
    struct Case {
        const char* name;
        const CompatibleVector* compatible;  // null: the modern text
        bool confirmOnDecrypt;
        bool confirm;
    };
    const Case cases[] = {
        {"no check value, confirmation wanted", &unchecked, true, true},
        {"no check value, no confirmation wanted", &unchecked, false, false},
        {"check value, confirmation wanted", &checked, true, false},
        {"check value, no confirmation wanted", &checked, false, false},
        {"modern (a wrong password is detected), confirmation wanted", nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings settings;
        settings.confirmOnDecrypt = c.confirmOnDecrypt;
        ScriptedPassword script(c.compatible != nullptr ? c.compatible->password : modern.password);
        TextDecryptionSteps steps;
        steps.settings = &settings;
        steps.askPassword = script.callback();
        std::string text = c.compatible != nullptr ? c.compatible->encrypted : modern.text;
        EXPECT_EQ(decryptText(text, steps).outcome.status, TextStatus::Ok);
        // Exactly one request: the confirmation is a flag on that request, not a second question.
        ASSERT_EQ(script.requests.size(), 1u);
        EXPECT_EQ(script.requests[0].confirm, c.confirm);
    }
    // Without settings (the command line) nothing is confirmed.
    ScriptedPassword script(unchecked.password);
    TextDecryptionSteps steps;
    steps.askPassword = script.callback();
    std::string text = unchecked.encrypted;
    EXPECT_EQ(decryptText(text, steps).outcome.status, TextStatus::Ok);
    ASSERT_EQ(script.requests.size(), 1u);
    EXPECT_FALSE(script.requests[0].confirm);
}

// The runner given in runKeyWork is called exactly once for a modern text; if it reports false
// without running the work, the result is ModernFailed with OutOfMemory and no plain text.
TEST(TextDecryption, TheModernStepRunsThroughTheFrontEndsRunner) {
    const test::ModernVector modern = modernTextVector();
    for (bool runnerStarts : {true, false}) {
        SCOPED_TRACE(runnerStarts ? "the work is run" : "no thread to be had");
        ScriptedPassword script(modern.password);
        int runs = 0;
        TextDecryptionSteps steps;
        steps.askPassword = script.callback();
        // The runner receives the key work and reports whether it could start it; here it runs the
        // work on the calling thread.
        steps.runKeyWork = [&](const std::function<void()>& work) {
            ++runs;
            if (runnerStarts) work();
            return runnerStarts;
        };
        std::string text = modern.text;
        const TextDecryption done = decryptText(text, steps);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(done.outcome.status, runnerStarts ? TextStatus::Ok : TextStatus::ModernFailed);
        EXPECT_EQ(done.outcome.modern, runnerStarts ? ModernStatus::Ok : ModernStatus::OutOfMemory);
        EXPECT_EQ(done.plain, runnerStarts ? modern.plain : "");
    }
}

// Encryption rows, each checked by decrypting the result back with a fresh script and no settings.
TEST(TextEncryption, EveryWayOutHasItsStatus) {
    struct Case {
        const char* name;
        std::string plain;
        EncryptionFormat format;
        std::optional<std::string> password;
        TextStatus status;
        bool asked;
    };
    // The explicit length keeps the embedded zero character; built from the literal alone, the
    // string would stop at it.
    const std::string zero("before\0after", 12);
    const Case cases[] = {
        {"compatible", "the plain words", EncryptionFormat::Compatible, "pw", TextStatus::Ok, true},
        {"modern", "the plain words", EncryptionFormat::Modern, "pw", TextStatus::Ok, true},
        {"modern carries a zero character", zero, EncryptionFormat::Modern, "pw", TextStatus::Ok, true},
        {"compatible refuses a zero character", zero, EncryptionFormat::Compatible, "pw", TextStatus::ZeroCharacter,
         false},
        {"empty", "", EncryptionFormat::Compatible, "pw", TextStatus::Empty, false},
        {"empty, modern", "", EncryptionFormat::Modern, "pw", TextStatus::Empty, false},
        {"cancelled", "words", EncryptionFormat::Compatible, std::nullopt, TextStatus::Cancelled, true},
        {"cancelled, modern", "words", EncryptionFormat::Modern, std::nullopt, TextStatus::Cancelled, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings settings;
        // Three passes in every answer, so a compatible result must carry 3 in its header.
        ScriptedPassword script(c.password, 3);
        TextEncryptionSteps steps;
        steps.settings = &settings;
        steps.format = c.format;
        // Every request must carry this flag, and modernFormat must match the chosen format.
        steps.checkFlag = true;
        steps.askPassword = script.callback();
        const TextEncryption done = encryptText(c.plain, steps);
        EXPECT_EQ(done.outcome.status, c.status);
        EXPECT_EQ(!script.requests.empty(), c.asked);
        for (const PasswordRequest& r : script.requests) {
            EXPECT_EQ(r.mode, PasswordMode::Encryption);
            EXPECT_TRUE(r.checkFlag);
            EXPECT_EQ(r.modernFormat, c.format == EncryptionFormat::Modern);
        }
        // Any outcome other than Ok leaves the encrypted text empty, and no decryption is tried.
        if (c.status != TextStatus::Ok) {
            EXPECT_TRUE(done.encrypted.empty());
            continue;
        }
        // It decrypts back, through the other direction, with the password given.
        std::string encrypted = done.encrypted;
        if (c.format == EncryptionFormat::Compatible) {
            // The passes of the answer, and never a check value.
            const auto header = ParseEncryptedHeader(NormaliseEncryptedText(encrypted));
            ASSERT_TRUE(header.has_value());
            EXPECT_EQ(header->passes, 3);
            EXPECT_TRUE(header->checkValue.empty());
        } else {
            // Recognised as a modern text of either kind, not as a compatible one.
            EXPECT_NE(detectModernText(encrypted).kind, ModernTextKind::Compatible);
        }
        ScriptedPassword again(c.password);
        TextDecryptionSteps back;
        back.askPassword = again.callback();
        const TextDecryption opened = decryptText(encrypted, back);
        EXPECT_EQ(opened.outcome.status, TextStatus::Ok);
        EXPECT_EQ(opened.plain, c.plain);
    }
}

// With useDefaultPassword set and a stored entry marked as default for both directions, encryption
// and decryption both run without calling the callback.
TEST(TextOperations, TheDefaultPasswordSkipsTheCallback) {
    AppSettings settings;
    settings.useDefaultPassword = true;
    settings.defaultPasses = 2;
    StoredPassword entry;
    entry.login = "default";
    entry.encryptionPassword = "stored secret";
    entry.decryptionPassword = "stored secret";
    // Both marks are set, so the one entry serves both directions.
    entry.defaultForEncryption = kDefaultMarkSet;
    entry.defaultForDecryption = kDefaultMarkSet;
    settings.storedPasswords.append(entry);
    // If it is ever called, this records a failure and cancels.
    const PasswordCallback mustNotAsk = [](const PasswordRequest&, PasswordAnswer&) {
        ADD_FAILURE() << "the callback was asked";
        return false;
    };
    for (EncryptionFormat format : {EncryptionFormat::Compatible, EncryptionFormat::Modern}) {
        SCOPED_TRACE(format == EncryptionFormat::Modern ? "modern" : "compatible");
        TextEncryptionSteps encrypt;
        encrypt.settings = &settings;
        encrypt.format = format;
        encrypt.askPassword = mustNotAsk;
        TextEncryption sealed = encryptText("words", encrypt);
        ASSERT_EQ(sealed.outcome.status, TextStatus::Ok);
        if (format == EncryptionFormat::Compatible) {
            // With no answer to give passes, the header holds defaultPasses, which is 2; the
            // optional is dereferenced without a check.
            EXPECT_EQ(ParseEncryptedHeader(sealed.encrypted)->passes, 2);  // the default passes
        }

        TextDecryptionSteps decrypt;
        decrypt.settings = &settings;
        decrypt.askPassword = mustNotAsk;
        // The encrypted text goes straight back into decryptText, by reference, as the settings'
        // default password opens it.
        const TextDecryption opened = decryptText(sealed.encrypted, decrypt);
        EXPECT_EQ(opened.outcome.status, TextStatus::Ok);
        EXPECT_EQ(opened.plain, "words");
    }
    // A locked store gives no default: the callback is asked.
    settings.storedPasswords.storeLocked = true;
    ScriptedPassword script("typed");
    TextEncryptionSteps encrypt;
    encrypt.settings = &settings;
    encrypt.askPassword = script.callback();
    EXPECT_EQ(encryptText("words", encrypt).outcome.status, TextStatus::Ok);
    EXPECT_EQ(script.requests.size(), 1u);
}

}  // namespace
}  // namespace svk
