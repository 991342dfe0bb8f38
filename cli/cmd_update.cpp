// check-update: asks the update server whether a newer version exists, exactly as the desktop
// program's update page does, and prints the final answer.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/display_text.h"
#include "cli/exit_codes.h"
#include "store/app_config.h"
#include "update/update_check.h"
#include "update/product_version.h"
#include "update/update_config.h"

namespace svk::cli {

// Printed for check-update's help; its exit codes describe runCheckUpdate's returns, so the two
// must change together.
const char kCheckUpdateUsage[] =
    "Usage: silvervaultkeeperstudio-cli check-update [--server HOST[:PORT]] [--host NAME]\n"
    "Asks the update server whether a version newer than this one exists and prints the answer.\n"
    "Nothing is downloaded or installed.\n"
    "  --server HOST[:PORT]   the server to connect to (port 80 unless given; an IPv6 address\n"
    "                         in brackets)\n"
    "  --host NAME            the host named in the request\n"
    "  --data-folder DIR      the folder whose Silvervaultkeeperstudio.conf is read (default: the\n"
    "                         installation folder)\n"
    "Without the options the keys update.server and update.host of Silvervaultkeeperstudio.conf\n"
    "apply, else the built-in defaults. Ctrl+C cancels the check.\n"
    "Exit codes: 0 an answer was printed, 1 usage, 5 cancelled (the answer so far is printed).\n";

namespace {

constexpr char kServerOption[] = "--server";
constexpr char kHostOption[] = "--host";

// Set by the first Ctrl+C; a second one ends the process (resolving a name cannot be cancelled).
std::atomic<bool> g_cancel{false};
// A signal handler may only use atomics that are lock-free; this assertion stops the build
// otherwise.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onInterrupt(int signalNumber) {
    // exchange returns the previous value: the first interrupt finds false, records the request
    // and returns; a second finds true and ends the process with 128 plus the signal number, 130
    // for SIGINT (2).
    if (!g_cancel.exchange(true)) return;
    ::_exit(128 + signalNumber);
}

}  // namespace

int runCheckUpdate(const Args& rawArgs) {
    auto args = Arguments::parse(rawArgs, {kServerOption, kHostOption, kDataFolderOption}, {});
    if (!args) return kExitUsage;
    if (!args->positional().empty()) {
        std::fprintf(stderr, "check-update takes no file names.\n");
        return kExitUsage;
    }
    AppConfig config;
    // A config that cannot be read only warns; updateSettingsFrom then reads whatever config
    // holds, and with no folder at all it starts from an empty AppConfig.
    if (auto folder = chosenDataFolder(*args)) {
        if (int error = config.load(appConfigPath(*folder)); error != 0)
            std::fprintf(stderr, "%s could not be read (error %d); the built-in settings are used.\n",
                         appConfigPath(*folder).c_str(), error);
    }
    UpdateCheckSettings settings = updateSettingsFrom(config, kProductName);
    // Command-line values override the config, --server replacing both the name and the port.
    if (auto server = args->value(kServerOption)) {
        auto address = parseServerAddress(*server);
        if (!address) {
            std::fprintf(stderr, "--server wants HOST or HOST:PORT with a port from 1 to 65535.\n");
            return kExitUsage;
        }
        settings.serverName = address->name;
        settings.port = address->port;
    }
    if (auto host = args->value(kHostOption)) settings.requestHost = *host;

    // Reset before each check so an interrupt from an earlier run in the same process is not taken
    // as cancelling this one.
    g_cancel.store(false);
    struct sigaction action {}, previous {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // The previous SIGINT action is saved and restored right after the check, so onInterrupt is
    // installed only while runUpdateCheck runs.
    sigaction(SIGINT, &action, &previous);
    UpdateStatus status;
    // g_cancel is passed so the check can see an interrupt; status holds the answer so far even
    // when cancelled.
    runUpdateCheck(settings, status, g_cancel, nullptr);
    sigaction(SIGINT, &previous, nullptr);

    // The server's text goes through terminalText, so its control bytes reach the terminal as '?'.
    const std::string text = terminalText(status.text());
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (!text.empty() && text.back() != '\n') std::fputc('\n', stdout);
    // The cancel flag, not the status, decides between kExitCancelled and kExitOk.
    return g_cancel.load() ? kExitCancelled : kExitOk;
}

}  // namespace svk::cli
