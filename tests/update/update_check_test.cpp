// The update check against servers on the loopback interface: the version-file verdicts as a
// table, then the ways a connection goes wrong, cancelling, and the bound on the response.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "tests/support/loopback_server.h"
#include "update/update_check.h"
#include "update/update_texts.h"
#include "update/version_file.h"

namespace svk {
namespace {

using test::LoopbackServer;

// kWeb is the web address that the status texts name. kHeaders is a minimal 200 answer up to its
// blank line; each test appends the version file after it.
constexpr char kWeb[] = "www.fernbrook.test";
constexpr char kHeaders[] = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";

// The request host differs from the server name, so the tests can tell which one ends up in the
// request line and in the Host header.
UpdateCheckSettings settingsFor(std::uint16_t port, std::string serverName = "127.0.0.1") {
    UpdateCheckSettings settings;
    settings.serverName = std::move(serverName);
    settings.port = port;
    settings.requestHost = "www.request-host.test";
    settings.webAddress = kWeb;
    settings.productName = "Silvervaultkeeperstudio";
    return settings;
}

// Every notification with the status at that moment.
struct Report {
    // One entry per notification, with the matching finished flag at the same index.
    std::vector<std::string> statuses;
    std::vector<bool> finished;
    std::string note;
    // Empty when no notification came.
    std::string final() const { return statuses.empty() ? std::string() : statuses.back(); }
};

// Runs the check on this thread with a cancel flag that stays false, and returns when the check
// ends. The callback copies status.text() at each notification, so the intermediate texts are kept
// as well as the last one.
Report check(const UpdateCheckSettings& settings) {
    Report report;
    UpdateStatus status;
    std::atomic<bool> cancel{false};
    runUpdateCheck(settings, status, cancel, [&](bool finished) {
        report.statuses.push_back(status.text());
        report.finished.push_back(finished);
    }, &report.note);
    return report;
}

// This is the status once the request is sent. Failure texts are appended to it, while a judged
// version file replaces it, as the expected texts built from latestIs show.
const std::string kProgress = "Connecting to www.fernbrook.test ...\r\nConnected\r\nGetting information\r\n";
const std::string kInformationFailed =
    "Getting information failed.\r\nWe recommend you to visit www.fernbrook.test, to download and install the "
    "latest version\r\n";
const std::string kRecommendation =
    "You have Silvervaultkeeperstudio 3.0\r\nWe recommend you to visit www.fernbrook.test, to download and install "
    "the latest version\r\n\r\n";
std::string latestIs(const std::string& version) {
    return "The latest version of Silvervaultkeeperstudio is " + version + "\r\n";
}

// After the headers and their blank line, the body holds message lines, a blank line, then
// LF-separated records of the form version;addressed-to version;note. A record addressed to the
// running 3.0 gives its note and drops the recommendation: 3.1;3.0;note yields the note alone,
// while 3.1;2.9;note yields the recommendation with no note.
TEST(UpdateCheck, VersionFileVerdicts) {
    struct Case {
        const char* what;
        std::string response;
        std::string status;
        std::string note = {};
    };
    // Version fields are read leniently. A missing minor is 0, so 4 gives 4.0. A non-numeric minor
    // is 0, so 3.x gives 3.0, which is not newer. Minors compare as numbers, so 3.10 ranks above
    // 3.2. Each part wraps to 16 bits: -1 gives 65535, and 70001 gives 70001 - 65536 = 4465.
    const Case cases[] = {
        {"headers only", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n", kProgress + kInformationFailed},
        {"no end of headers", "HTTP/1.0 404 Not Found\r\n",
         kProgress + "Failed\r\nPlease visit www.fernbrook.test to download the latest version\r\n"},
        {"empty message, older record", kHeaders + std::string("\n\n3.0;2.5;x\n"),
         latestIs("3.0") + "You have the latest version\r\n"},
        {"newer, addressed to 3.0", kHeaders + std::string("\n\n3.1;3.0;note\n"), latestIs("3.1"), "note"},
        {"newer, not addressed to 3.0", kHeaders + std::string("\n\n3.1;2.9;note\n"), latestIs("3.1") + kRecommendation},
        {"major alone", kHeaders + std::string("\n\n4;2.0\n"), latestIs("4.0") + kRecommendation},
        {"minor not a number", kHeaders + std::string("\n\n3.x;2.0\n"), latestIs("3.0") + "You have the latest version\r\n"},
        {"3.10 is newer than 3.2", kHeaders + std::string("\n\n3.2;3.0;a\n3.10;2.0;b\n"), latestIs("3.10"), "a"},
        {"older than running", kHeaders + std::string("\n\n2.9;2.8\n"), latestIs("2.9") + "You have the latest version\r\n"},
        {"CR LF line ends", kHeaders + std::string("News\r\n\r\n3.1;3.0\r\n"), kProgress + kInformationFailed},
        {"no records", kHeaders + std::string("Hello\n\nnothing here\n3.1\n;;\n"), kProgress + kInformationFailed},
        {"message shown, trimmed", kHeaders + std::string(" \t Version 3.1 is out!\nSee the web.  \n\n3.1;3.0;n\n"),
         "Version 3.1 is out!\nSee the web.\r\n\r\n\r\n" + latestIs("3.1"), "n"},
        {"runs of separators", kHeaders + std::string("\n\n\n\n;;3..1;;;2.9;;n\n\n"), latestIs("3.1") + kRecommendation},
        {"numbers kept in 16 bits", kHeaders + std::string("\n\n-1.70001;3.0\n"), latestIs("65535.4465")},
        {"blanks and signs", kHeaders + std::string("\n\n 3. +1x;3.0;n;more\n"), latestIs("3.1"), "n"},
        {"first record for 3.0 gives the note", kHeaders + std::string("\n\n3.1;3.0;first\n3.1;3.0;second\n"),
         latestIs("3.1"), "first"},
        // Only a 200 answer is the version file: an error page that happens to parse is not.
        {"not found", "HTTP/1.0 404 Not Found\r\n\r\n\n\n3.1;2.9\n",
         kProgress + "The update server did not send the version file (HTTP status 404)\r\n" + kInformationFailed},
        {"redirect", "HTTP/1.1 302 Found\r\nLocation: x\r\n\r\n\n\n3.1;2.9\n",
         kProgress + "The update server did not send the version file (HTTP status 302)\r\n" + kInformationFailed},
        {"no status line", "Hello\r\n\r\n\n\n3.1;2.9\n",
         kProgress + "The update server did not send the version file (no HTTP status)\r\n" + kInformationFailed},
        {"status of four digits", "HTTP/1.0 2000 OK\r\n\r\n\n\n3.1;2.9\n",
         kProgress + "The update server did not send the version file (no HTTP status)\r\n" + kInformationFailed},
        {"200 without a reason", "HTTP/1.1 200\r\n\r\n\n\n3.0;2.9\n", latestIs("3.0") + "You have the latest version\r\n"},
        // Embeddings, overrides and isolates would make the server's words read otherwise; other
        // characters stay.
        {"bidirectional controls", kHeaders + std::string("Get \xE2\x80\xAE" "exe.txt\xE2\x80\xAC \xE2\x81\xA6x\xE2\x81\xA9 "
                                                          "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAD\xE2\x81\xA7\xE2\x81\xA8 "
                                                          "\xE2\x80\xA9\xE2\x80\xAF caf\xC3\xA9\n\n3.0;2.9\n"),
         "Get ?exe.txt? ?x? ????? \xE2\x80\xA9\xE2\x80\xAF caf\xC3\xA9\r\n\r\n\r\n" + latestIs("3.0") +
             "You have the latest version\r\n"},
    };
    // Each case gets its own server. Headers that never end fail without naming a status, and a
    // body with CR LF line ends yields no records. Whatever the verdict, the last notification
    // must say finished.
    for (const Case& c : cases) {
        LoopbackServer server(LoopbackServer::Behaviour::Answer, c.response);
        const Report report = check(settingsFor(server.port()));
        EXPECT_EQ(report.final(), c.status) << c.what;
        EXPECT_EQ(report.note, c.note) << c.what;
        ASSERT_FALSE(report.finished.empty()) << c.what;
        EXPECT_TRUE(report.finished.back()) << c.what;
    }
}

// The status grows step by step, and only the fifth and last notification is finished, when the
// verdict replaces the progress texts. The request goes out as HTTP/1.0 with an absolute URL on
// the request host, not on the server it connects to.
TEST(UpdateCheck, ReportsEachStepAndSendsTheRequestExactly) {
    LoopbackServer server(LoopbackServer::Behaviour::Answer, kHeaders + std::string("\n\n3.0;2.0\n"));
    const Report report = check(settingsFor(server.port()));
    const std::vector<std::string> expected = {
        "Checking for a new version of Silvervaultkeeperstudio\r\n\r\n",
        "Connecting to www.fernbrook.test ...\r\n",
        "Connecting to www.fernbrook.test ...\r\nConnected\r\n",
        kProgress,
        latestIs("3.0") + "You have the latest version\r\n",
    };
    EXPECT_EQ(report.statuses, expected);
    EXPECT_EQ(report.finished, (std::vector<bool>{false, false, false, false, true}));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0],
              "GET http://www.request-host.test/www/download/silvervaultkeeperstudio/Version.Txt HTTP/1.0\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
              "User-Agent: Mozilla/4.0\r\n"
              "Host: www.request-host.test\r\n"
              "Pragma: no-cache\r\n"
              "\r\n");
}

TEST(UpdateCheck, LongResponseArrivesWhole) {
    // Many receives of 8 KiB: the message must come out intact.
    std::string message;
    // Lines are added until the message reaches 100000 bytes, which takes at least 13 receives of
    // 8192 bytes. Its last newline is dropped, so the "\n\n" that follows is the only separator
    // and the message shown equals it exactly.
    for (int i = 0; message.size() < 100000; ++i) message += "line " + std::to_string(i) + " of the news\n";
    message.pop_back();
    LoopbackServer server(LoopbackServer::Behaviour::Answer, kHeaders + message + "\n\n3.1;3.0\n");
    EXPECT_EQ(check(settingsFor(server.port())).final(), message + "\r\n\r\n\r\n" + latestIs("3.1"));
}

// Each way of failing ends with its own texts. A refused connection adds Failed before the advice
// to visit, an unresolved name does not, and a server that closes after the request adds Failed
// after the progress texts.
TEST(UpdateCheck, ConnectionFailures) {
    const std::string cannotConnect =
        "Cannot connect to Fernbrook\r\nPlease check your internet connection and firewall settings\r\n";
    const std::string visit = "Please visit www.fernbrook.test to download the latest version\r\n";

    // Nobody listens: the refusal arrives as a notification, then nothing was received.
    Report refused = check(settingsFor(test::refusingPort()));
    EXPECT_EQ(refused.final(), "Connecting to www.fernbrook.test ...\r\n" + cannotConnect + "Failed\r\n" + visit);
    EXPECT_TRUE(refused.finished.back());

    // A name that does not resolve: the three lines of advice.
    Report unresolved = check(settingsFor(80, "no-such-host.invalid"));
    EXPECT_EQ(unresolved.final(), "Connecting to www.fernbrook.test ...\r\n" + cannotConnect + visit);

    // The server takes the request and closes without a word.
    LoopbackServer closing(LoopbackServer::Behaviour::CloseAfterRequest);
    EXPECT_EQ(check(settingsFor(closing.port())).final(), kProgress + "Failed\r\n" + visit);
    // The request was read before the close, so exactly one is logged.
    EXPECT_EQ(closing.requests().size(), 1u);
}

TEST(UpdateCheck, SilentAndTricklingServersEndWithAStatus) {
    // The limits are made small here; the defaults are 30 s in all and 10 s of silence.
    const std::string visit = "Failed\r\nPlease visit www.fernbrook.test to download the latest version\r\n";
    {
        LoopbackServer silent(LoopbackServer::Behaviour::Silent);
        UpdateCheckSettings settings = settingsFor(silent.port());
        // Only the idle limit is lowered: 200 ms of silence ends the check as not answering.
        settings.idleLimit = std::chrono::milliseconds(200);
        const Report report = check(settings);
        EXPECT_EQ(report.final(), kProgress + "The update server stopped answering\r\n" + visit);
        EXPECT_TRUE(report.finished.back());
    }
    {
        // A byte every 50 ms keeps the connection from ever being idle; the overall limit ends it.
        LoopbackServer trickling(LoopbackServer::Behaviour::Trickle, kHeaders + std::string("News"));
        UpdateCheckSettings settings = settingsFor(trickling.port());
        // With the idle limit left at its default, the 400 ms deadline is what ends the trickle.
        settings.deadline = std::chrono::milliseconds(400);
        const Report report = check(settings);
        EXPECT_EQ(report.final(), kProgress + "The update server took too long to answer\r\n" + visit);
    }
    {
        // Nobody accepts the connection (a full backlog is not needed: the silence before the
        // first byte counts the same).
        LoopbackServer silent(LoopbackServer::Behaviour::Silent);
        UpdateCheckSettings settings = settingsFor(silent.port());
        // An idle limit of an hour leaves the 200 ms deadline as the only limit that can fire, and
        // the progress texts still come before its text.
        settings.idleLimit = std::chrono::hours(1);
        settings.deadline = std::chrono::milliseconds(200);
        EXPECT_EQ(check(settings).final(), kProgress + "The update server took too long to answer\r\n" + visit);
    }
}

// An empty server name ends the check at once, with a single finished notification naming
// configPath, and the server sees no request.
TEST(UpdateCheck, WithoutAServerItSaysWhereToConfigureOne) {
    LoopbackServer server(LoopbackServer::Behaviour::Answer, kHeaders + std::string("\n\n3.1;2.9\n"));
    UpdateCheckSettings settings = settingsFor(server.port(), "");
    settings.configPath = "/opt/svk/Silvervaultkeeperstudio.conf";
    const Report report = check(settings);
    EXPECT_EQ(report.statuses,
              std::vector<std::string>{"No update server is configured for this installation.\r\n"
                                       "To check for updates, name the server in /opt/svk/Silvervaultkeeperstudio.conf "
                                       "with a line update.server=HOST (or HOST:PORT).\r\n"});
    EXPECT_EQ(report.finished, std::vector<bool>{true});
    EXPECT_TRUE(server.requests().empty());

    // Naming the server is enough: the request host and the web address follow it.
    settings = settingsFor(server.port());
    // With both cleared, the Host header and the web address in the recommendation fall back to
    // the server name, 127.0.0.1.
    settings.requestHost.clear();
    settings.webAddress.clear();
    EXPECT_EQ(check(settings).final(), latestIs("3.1") +
                                           "You have Silvervaultkeeperstudio 3.0\r\nWe recommend you to visit 127.0.0.1, "
                                           "to download and install the latest version\r\n\r\n");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].find("\r\nHost: 127.0.0.1\r\n"), std::string::npos);
}

// Waits for the checker's notifications on the test's thread, as the page does.
class Notifications {
public:
    // The callback counts notifications and ORs finished into a flag that stays set until reset,
    // so a wait cannot miss a finish that came before it began. The int argument is ignored.
    UpdateCheckerNotify callback() {
        return [this](bool finished, int) {
            std::lock_guard lock(mutex_);
            ++count_;
            finished_ = finished_ || finished;
            changed_.notify_all();
        };
    }
    // Blocks until the condition holds, re-evaluated under the lock after each notification. The
    // condition may query the checker.
    void waitFor(const std::function<bool()>& condition) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return condition(); });
    }
    bool finished() const { return finished_; }
    // Needed before a second check; otherwise the first check's finish would satisfy the next wait
    // at once.
    void reset() { finished_ = false; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
    bool finished_ = false;
};

// start numbers the checks from 1 and returns 0 while one is already running. Cancelling waits
// until the worker stops, so running is false right after.
TEST(UpdateCheck, CancelledCheckEndsAndTheNextRunsNormally) {
    Notifications notes;
    UpdateChecker checker(notes.callback());
    {
        LoopbackServer slow(LoopbackServer::Behaviour::Silent);
        ASSERT_EQ(checker.start(settingsFor(slow.port())), 1);
        EXPECT_EQ(checker.start(settingsFor(slow.port())), 0);  // one check at a time
        // Waiting for the last progress text ensures the request was sent before the cancel.
        notes.waitFor([&] { return checker.status().find("Getting information") != std::string::npos; });
        checker.cancel();
        EXPECT_FALSE(checker.running());
        // Steps after the loop still ran on what little had arrived (nothing).
        EXPECT_EQ(checker.status(),
                  kProgress + "Failed\r\nPlease visit www.fernbrook.test to download the latest version\r\n");
    }
    notes.reset();
    LoopbackServer server(LoopbackServer::Behaviour::Answer, kHeaders + std::string("\n\n3.1;3.0;next\n"));
    // The second check gets number 2. Waiting for finished and then calling wait() ensures the
    // worker is done before its results are read.
    ASSERT_EQ(checker.start(settingsFor(server.port())), 2);
    notes.waitFor([&] { return notes.finished(); });
    checker.wait();
    EXPECT_FALSE(checker.running());
    EXPECT_EQ(checker.status(), latestIs("3.1"));
    // The record is addressed to 3.0, so its note reaches the checker.
    EXPECT_EQ(checker.runningVersionNote(), "next");
}

TEST(UpdateCheck, ResponseIsCutAtTheBound) {
    // A server that never stops: the check reads 1 MiB, takes it as the whole response and
    // judges the file it holds.
    LoopbackServer endless(LoopbackServer::Behaviour::Endless, kHeaders + std::string("News\n\n3.1;2.0\n"));
    // The server keeps streaming past the version file, and the verdict comes from the part that
    // was read. The server counted at least the bound minus a 100-byte margin, so reading went on
    // up to the bound rather than stopping early.
    const Report report = check(settingsFor(endless.port()));
    EXPECT_EQ(report.final(), "News\r\n\r\n\r\n" + latestIs("3.1") + kRecommendation);
    EXPECT_GE(endless.bytesStreamed(), kMaxUpdateResponse - 100);
}

// Among the records tied at the highest version, 3.5, latestRecord returns the first, records[0].
// recordFor returns the one addressed to {3, 0}, which is records[2].
TEST(VersionFile, LatestIsTheFirstOfEqualHighest) {
    const auto file = parseVersionFile("\n\n3.5;1.0;a\n2.0;1.0;b\n3.5;3.0;c\n");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->records.size(), 3u);
    EXPECT_EQ(latestRecord(*file), &file->records[0]);
    EXPECT_EQ(recordFor(*file, {3, 0}), &file->records[2]);
    // A field made only of separators has no version, while a leading separator is skipped, so
    // ".7" reads as 7.0, the same leniency as 3..1 in the table above.
    EXPECT_FALSE(parseVersionField("..."));
    EXPECT_EQ(parseVersionField(".7"), (ProductVersion{7, 0}));
}

}  // namespace
}  // namespace svk
