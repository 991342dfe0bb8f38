// The start-up password as an Argon2id verifier under the modern format, the digest of
// settings.dat under the compatible one, and the switch between them at the next right password.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/core/atomic_file.h"
#include "store/app_settings.h"
#include "store/encryption_format.h"
#include "store/startup_verifier.h"
#include "store/store_config.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

using test::readFileBytes;

// Tests that makeStartupVerifier gives a salted "argon2id:..." string that checkStartupVerifier
// accepts for the exact password only, and that a malformed or too costly verifier accepts
// nothing. It also tests that AppSettings moves the start-up password between the digest in
// settings.dat and the verifier in the store config when the format is switched and
// renewProtectPasswordForm runs after a right check. The fixture starts each AppSettings on one
// temporary folder and rewrites the app config to choose the format for the next start. kCheap
// keeps the writer's chunk exponent but takes 1, 8 and 1 for the other three parameters, which
// show up as "1:8:1" in the verifier, so each hash stays quick.
constexpr ModernParameters kCheap{kModernWriterParameters.chunkExponent, 1, 8, 1};

TEST(StartupVerifier, TakesTheRightPasswordOnlyAndIsSalted) {
    const std::string a = *makeStartupVerifier("start me", kCheap);
    const std::string b = *makeStartupVerifier("start me", kCheap);
    // Two verifiers of the same password differ, so each call draws its own salt.
    EXPECT_NE(a, b) << "a fresh salt each time";
    EXPECT_EQ(a.rfind("argon2id:1:8:1:", 0), 0u) << a;
    for (const std::string& v : {a, b}) {
        EXPECT_TRUE(checkStartupVerifier("start me", v));
        // A trailing blank or an empty password must fail, so the check does not trim or treat
        // empty as a match.
        EXPECT_FALSE(checkStartupVerifier("start me ", v));
        EXPECT_FALSE(checkStartupVerifier("", v));
    }
    // The placeholder for the password is 8 characters long.
    EXPECT_EQ(startupVerifierPlaceholder(a).size(), 8u);
}

TEST(StartupVerifier, AMalformedOrCostlyVerifierAcceptsNothing) {
    const std::string good = *makeStartupVerifier("pw", kCheap);
    // hashAt is the first character after the last colon. Changing it between '0' and '1' gives a
    // verifier with the same layout but a different hash.
    const std::size_t hashAt = good.rfind(':') + 1;
    std::string otherHash = good;
    otherHash[hashAt] = otherHash[hashAt] == '0' ? '1' : '0';
    // good.substr(8) keeps everything from the colon after "argon2id", so the second case only
    // renames the algorithm. find(':', 13) finds the colon at index 14, just after
    // "argon2id:1:8:1", so the last three cases keep the salt and hash and replace only the first
    // three parameters.
    const std::string cases[] = {
        "",
        "argon2i" + good.substr(8),
        good.substr(0, good.size() - 2),
        good + "00",
        good + ":",
        otherHash,
        "argon2id:1:" + std::to_string(kModernMaxMemoryKiB) + ":1" + good.substr(good.find(':', 13)),
        "argon2id:0:8:1" + good.substr(good.find(':', 13)),
        "argon2id:x:8:1" + good.substr(good.find(':', 13)),
    };
    // Each case must be refused for the right password, so a bad verifier never opens by accident.
    for (const std::string& verifier : cases) EXPECT_FALSE(checkStartupVerifier("pw", verifier)) << verifier;
}

class StartupPasswordFormTest : public ::testing::Test {
protected:
    // The cheap parameters are set before loadSettings, so any verifier this run writes uses them.
    std::unique_ptr<AppSettings> start() {
        auto s = std::make_unique<AppSettings>();
        s->setDataFolder(dir_.path());
        s->verifierParameters = kCheap;
        s->loadSettings();
        return s;
    }
    // ASSERT_EQ only returns from this helper. The test goes on, but the failure is recorded.
    void chooseFormat(EncryptionFormat format) {
        AppConfig config;
        ASSERT_EQ(config.load(appConfigPath(dir_.path())), 0);
        chooseEncryptionFormat(config, format);
        ASSERT_EQ(config.save(appConfigPath(dir_.path())), 0);
    }
    // An empty result means the store config holds no verifier.
    std::string configVerifier() {
        StoreConfig config;
        EXPECT_EQ(readStoreConfig(dir_.path(), config), 0);
        return config.startupVerifier;
    }
    test::TempDir dir_;
    test::RecordingSeam seam_;
};

// Compatible → Modern → Compatible: each switch of the format takes effect at the next right
// password, and at every point exactly the one password opens.
TEST_F(StartupPasswordFormTest, SwitchingBackAndForthKeepsTheProtection) {
    auto run = start();
    run->protectWithPassword = true;
    run->setProtectPassword("guard");
    ASSERT_TRUE(run->saveSettings());
    // In the compatible format the password is kept only as a 64-character digest in settings.dat.
    EXPECT_EQ(run->protectPasswordDigest.size(), 64u);
    EXPECT_TRUE(configVerifier().empty());

    chooseFormat(EncryptionFormat::Modern);
    // Round 0 checks the switch to Modern. Its last step chooses Compatible, so round 1 checks the
    // switch back.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const bool modern = round == 0;
        auto before = start();
        // A wrong password is refused before the switch.
        EXPECT_FALSE(before->checkProtectPassword("guardx"));
        ASSERT_TRUE(before->checkProtectPassword("guard"));
        // The form is renewed only after a right check, because the switch takes effect at the
        // next right password.
        before->renewProtectPasswordForm("guard");
        auto after = start();
        EXPECT_TRUE(after->protectWithPassword);
        EXPECT_EQ(after->protectVerifier.empty(), !modern);
        EXPECT_EQ(after->protectPasswordDigest.empty(), modern) << "settings.dat keeps no digest beside a verifier";
        EXPECT_EQ(configVerifier().empty(), !modern);
        EXPECT_FALSE(after->checkProtectPassword("guardx"));
        EXPECT_TRUE(after->checkProtectPassword("guard"));
        EXPECT_EQ(after->protectPlaceholder().size(), 8u);
        // settings.dat keeps its layout: with the digest 204 bytes, without it 140.
        EXPECT_EQ(readFileBytes(after->settingsPath()).size(), modern ? 140u : 204u);
        chooseFormat(EncryptionFormat::Compatible);
    }
    // None of the switches shows a message to the user.
    EXPECT_TRUE(seam_.messages().empty());
}

// The verifier could not be written: settings.dat keeps the digest, the password still counts.
TEST_F(StartupPasswordFormTest, AFailedWriteNeverUnsetsThePassword) {
    auto run = start();
    run->protectWithPassword = true;
    run->setProtectPassword("guard");
    ASSERT_TRUE(run->saveSettings());
    chooseFormat(EncryptionFormat::Modern);
    // The verifier's write fails, or the one of settings.dat after it.
    for (int succeeding : {0, 1}) {
        SCOPED_TRACE(succeeding);
        auto next = start();
        {
            // The injected ENOSPC lasts only until the closing brace, so the start that follows
            // reads and writes normally.
            AtomicWriteFailureForTests failing(succeeding, ENOSPC);
            next->renewProtectPasswordForm("guard");
        }
        // The failure is reported through the seam. It is cleared so the next round starts with no
        // messages.
        EXPECT_FALSE(seam_.messages().empty());
        seam_.clear();
        auto after = start();
        EXPECT_TRUE(after->checkProtectPassword("guard"));
        EXPECT_FALSE(after->checkProtectPassword("other"));
    }
    // Switching off removes both forms.
    auto run2 = start();
    ASSERT_TRUE(run2->checkProtectPassword("guard"));
    // The form is renewed first, so switching off begins from the Modern form with a verifier.
    run2->renewProtectPasswordForm("guard");
    run2->protectWithPassword = false;
    run2->clearProtectPassword();
    ASSERT_TRUE(run2->saveSettings());
    EXPECT_TRUE(configVerifier().empty());
    // After switching off, neither the verifier nor the digest is left.
    EXPECT_TRUE(start()->protectPasswordDigest.empty());
}

}  // namespace
}  // namespace svk
