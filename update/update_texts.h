#pragma once
// The texts the update check shows, exactly as the user reads them (CR LF line ends included):
// progress lines, the failure advice and the verdict on the version file.
#include <string>
#include <string_view>

#include "update/product_version.h"

namespace svk {

// The page's text before any check.
inline constexpr char kUpdateInitialStatus[] = "Please click the 'Check for updates' button";

inline constexpr char kUpdateConnectedLine[] = "Connected\r\n";
inline constexpr char kUpdateGettingInformationLine[] = "Getting information\r\n";
inline constexpr char kUpdateErrorLine[] = "Error\r\n";
inline constexpr char kUpdateFailedLine[] = "Failed\r\n";
// The two lines that say the server could not be reached.
inline constexpr char kUpdateCannotConnectLines[] =
    "Cannot connect to Fernbrook\r\n"
    "Please check your internet connection and firewall settings\r\n";
// Why the check gave up waiting: the server stopped sending, or the whole check took too long.
inline constexpr char kUpdateIdleLine[] = "The update server stopped answering\r\n";
inline constexpr char kUpdateDeadlineLine[] = "The update server took too long to answer\r\n";

// No update server is configured: says so and where one is set, instead of trying a name that
// cannot resolve.
std::string updateNotConfiguredText(std::string_view configPath);

// "Checking for a new version of NAME" and an empty line.
std::string updateCheckingText(std::string_view productName);
// "Connecting to WEB ..."
std::string updateConnectingLine(std::string_view webAddress);
// "Please visit WEB to download the latest version"
std::string updateVisitLine(std::string_view webAddress);
// The two lines above and the visit line: the server could not be reached at all.
std::string updateCannotConnectText(std::string_view webAddress);
// "Getting information failed." and the recommendation to visit the web address.
std::string updateInformationFailedText(std::string_view webAddress);

// The status after the response arrived: `status` is the progress so far, `response` the whole
// response (headers and body). Failures are appended to the progress (an HTTP status other than
// 200 is one); a readable version file replaces it by the message and the verdict on the running
// version. Bidirectional embedding, override and isolate characters of the server's message are
// shown as "?": they could make the text read otherwise than it is.
// `runningVersionNote` receives the note of the record addressed to the running version (kept,
// not shown), empty when there is none.
void concludeUpdateStatus(std::string& status, std::string_view response, std::string_view productName,
                          std::string_view webAddress, ProductVersion running = kProductVersion,
                          std::string* runningVersionNote = nullptr);

}  // namespace svk
