/*
 * Builds the user-visible lines of the update check and its final verdict. concludeUpdateStatus
 * reads the raw response in order: the end of the headers, the status code, then the version file
 * through parseVersionFile. Each failure appends its lines to the progress text. A readable file
 * replaces the text with the file's message and the comparison of its latest version with the
 * running one.
 */
#include "update/update_texts.h"

#include <optional>

#include "update/version_file.h"

namespace svk {

namespace {

constexpr std::string_view kHeadersEnd = "\r\n\r\n";

std::string recommendation(std::string_view webAddress) {
    return "We recommend you to visit " + std::string(webAddress) + ", to download and install the latest version";
}

std::string versionText(ProductVersion v) { return std::to_string(v.major) + "." + std::to_string(v.minor); }

// The three digits of an HTTP status line ("HTTP/1.0 200 OK"); empty when the response does not
// start with one.
std::string_view httpStatusCode(std::string_view response) {
    const std::size_t lineEnd = response.find("\r\n");
    const std::string_view line = response.substr(0, lineEnd);
    if (line.substr(0, 5) != "HTTP/") return {};
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return {};
    // The code is the three characters after the first space: "HTTP/1.1 200 OK" gives "200", while
    // "HTTP/1.1 2000" fails the end test.
    const std::string_view code = line.substr(blank + 1, 3);
    const bool digits = code.size() == 3 && code.find_first_not_of("0123456789") == std::string_view::npos;
    const bool ends = line.size() == blank + 4 || line[blank + 4] == ' ';
    return digits && ends ? code : std::string_view();
}

// U+202A..U+202E (embeddings and overrides) and U+2066..U+2069 (isolates) in UTF-8 become "?".
std::string withoutBidiControls(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The matched characters are three-byte UTF-8 sequences starting E2 80 or E2 81; on a
        // match both continuation bytes are skipped, so one "?" replaces three bytes.
        if (i + 2 < text.size() && text[i] == '\xE2') {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            const auto third = static_cast<unsigned char>(text[i + 2]);
            if ((second == 0x80 && third >= 0xAA && third <= 0xAE) || (second == 0x81 && third >= 0xA6 && third <= 0xA9)) {
                out.push_back('?');
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

std::string updateNotConfiguredText(std::string_view configPath) {
    return "No update server is configured for this installation.\r\n"
           "To check for updates, name the server in " + std::string(configPath) +
           " with a line update.server=HOST (or HOST:PORT).\r\n";
}

std::string updateCheckingText(std::string_view productName) {
    return "Checking for a new version of " + std::string(productName) + "\r\n\r\n";
}

std::string updateConnectingLine(std::string_view webAddress) {
    return "Connecting to " + std::string(webAddress) + " ...\r\n";
}

std::string updateVisitLine(std::string_view webAddress) {
    return "Please visit " + std::string(webAddress) + " to download the latest version\r\n";
}

std::string updateCannotConnectText(std::string_view webAddress) {
    return kUpdateCannotConnectLines + updateVisitLine(webAddress);
}

std::string updateInformationFailedText(std::string_view webAddress) {
    return "Getting information failed.\r\n" + recommendation(webAddress) + "\r\n";
}

void concludeUpdateStatus(std::string& status, std::string_view response, std::string_view productName,
                          std::string_view webAddress, ProductVersion running, std::string* runningVersionNote) {
    if (runningVersionNote != nullptr) runningVersionNote->clear();
    // Without an empty line after the headers the response is incomplete or not HTTP, and only the
    // failed and visit lines are added.
    const std::size_t headersEnd = response.find(kHeadersEnd);
    if (headersEnd == std::string_view::npos) {
        status += kUpdateFailedLine;
        status += updateVisitLine(webAddress);
        return;
    }
    // Only a 200 answer carries the file: an error page is not a version file.
    if (const std::string_view code = httpStatusCode(response); code != "200") {
        status += "The update server did not send the version file (" +
                  (code.empty() ? std::string("no HTTP status") : "HTTP status " + std::string(code)) + ")\r\n";
        status += updateInformationFailedText(webAddress);
        return;
    }
    // The other headers are not looked at: whatever follows them is the file.
    const std::optional<VersionFile> file = parseVersionFile(response.substr(headersEnd + kHeadersEnd.size()));
    // A file that parses but has no latest record fails the same way as one that does not parse.
    const VersionRecord* latest = file ? latestRecord(*file) : nullptr;
    if (latest == nullptr) {
        status += updateInformationFailedText(webAddress);
        return;
    }
    // From here the progress lines are dropped: the verdict stands alone, headed by the file's
    // message when it has one.
    status.clear();
    if (!file->message.empty()) status = withoutBidiControls(file->message) + "\r\n\r\n\r\n";
    status += "The latest version of " + std::string(productName) + " is " + versionText(latest->latest) + "\r\n";
    // Uses ProductVersion's ordering, major first: with running 3.0, a latest of 2.9 or 3.0
    // reports up to date, and 3.1 goes on.
    if (latest->latest <= running) {
        status += "You have the latest version\r\n";
        return;
    }
    // With a record for the running version, its note goes to the caller and the status ends after
    // the latest-version line, without the recommendation.
    if (const VersionRecord* mine = recordFor(*file, running)) {
        if (runningVersionNote != nullptr) *runningVersionNote = mine->note;
        return;
    }
    // With no such record, the status names the running version and recommends the web address.
    status += "You have " + std::string(productName) + " " + versionText(running) + "\r\n";
    status += recommendation(webAddress) + "\r\n\r\n";
}

}  // namespace svk
