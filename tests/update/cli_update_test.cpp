// check-update of the command-line companion against loopback servers: the same texts as the
// page, with the platform's line ends, and the configuration file of the data folder.
#include <gtest/gtest.h>

#include "platform/core/atomic_file.h"
#include "tests/support/run_program.h"
#include "tests/support/test_paths.h"
#include "tests/support/loopback_server.h"

namespace svk {
namespace {

using test::LoopbackServer;

// The configuration names the web address and the Host header but no server, which comes from
// --server. The answer's message carries an escape byte and a two-byte control sequence, and each
// is printed as '?'.
TEST(CliCheckUpdate, PrintsTheFinalStatusWithPlatformLineEnds) {
    test::TempDir folder;
    ASSERT_EQ(writeFileAtomically(folder.file("Silvervaultkeeperstudio.conf"),
                                  "update.web=www.maker.test\nupdate.host=from-config.test\n"),
              0);
    LoopbackServer server(LoopbackServer::Behaviour::Answer,
                          "HTTP/1.0 200 OK\r\n\r\nNew \x1b[31mversion\xc2\x9b\n\n3.1;2.9;x\n");
    // Latest 3.1 against the running 3.0, with the record addressed to 2.9, gives the
    // recommendation. The companion ends its lines with a plain LF, unlike the CR LF in the
    // checker's status texts.
    auto result = test::runProgram(test::cliPath(), {"check-update", "--server", "127.0.0.1:" + std::to_string(server.port()),
                                                     "--data-folder", folder.path()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "New ?[31mversion?\n\n\n"
              "The latest version of Silvervaultkeeperstudio is 3.1\n"
              "You have Silvervaultkeeperstudio 3.0\n"
              "We recommend you to visit www.maker.test, to download and install the latest version\n\n");
    ASSERT_EQ(server.requests().size(), 1u);
    // update.host from the configuration becomes the request's Host header.
    EXPECT_NE(server.requests()[0].find("\r\nHost: from-config.test\r\n"), std::string::npos);

    // --host wins over the configuration.
    result = test::runProgram(test::cliPath(), {"check-update", "--server", "127.0.0.1:" + std::to_string(server.port()),
                                                "--host", "option.test", "--data-folder", folder.path()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The same server answers a second time, so its log holds both requests.
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_NE(server.requests()[1].find("\r\nHost: option.test\r\n"), std::string::npos);
}

TEST(CliCheckUpdate, FailuresAreStatusesAndBadOptionsAreUsageErrors) {
    test::TempDir folder;
    auto refused = test::runProgram(test::cliPath(), {"check-update", "--server", "127.0.0.1:" + std::to_string(test::refusingPort()),
                                                      "--data-folder", folder.path()});
    // A refused connection is a status, not an error: the exit code is 0, the failure texts are in
    // the output and there is no carriage return anywhere.
    EXPECT_EQ(refused.exitCode, 0);
    EXPECT_NE(refused.out.find("\nCannot connect to Fernbrook\nPlease check your internet connection"), std::string::npos)
        << refused.out;
    EXPECT_EQ(refused.out.find('\r'), std::string::npos);

    // No server in the configuration: said plainly, with the file to name one in; nothing is tried.
    auto unconfigured = test::runProgram(test::cliPath(), {"check-update", "--data-folder", folder.path()});
    EXPECT_EQ(unconfigured.exitCode, 0) << unconfigured.err;
    // The hint names the configuration file inside the given data folder.
    EXPECT_EQ(unconfigured.out, "No update server is configured for this installation.\n"
                                "To check for updates, name the server in " + folder.path() +
                                "/Silvervaultkeeperstudio.conf with a line update.server=HOST (or HOST:PORT).\n");

    // Port 0, a port above 65535 and an unclosed IPv6 bracket are rejected before any connection:
    // the exit code is 1 and nothing goes to standard output.
    for (const char* server : {"host:0", "host:70000", "[::1"}) {
        auto bad = test::runProgram(test::cliPath(), {"check-update", "--server", server, "--data-folder", folder.path()});
        EXPECT_EQ(bad.exitCode, 1) << server;
        EXPECT_TRUE(bad.out.empty()) << server;
    }
    // An extra argument is a usage error as well.
    EXPECT_EQ(test::runProgram(test::cliPath(), {"check-update", "extra"}).exitCode, 1);
}

}  // namespace
}  // namespace svk
