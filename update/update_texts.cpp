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

}  // namespace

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
    const std::size_t headersEnd = response.find(kHeadersEnd);
    if (headersEnd == std::string_view::npos) {
        status += kUpdateFailedLine;
        status += updateVisitLine(webAddress);
        return;
    }
    // The status line and the headers are not looked at: whatever follows them is the file.
    const std::optional<VersionFile> file = parseVersionFile(response.substr(headersEnd + kHeadersEnd.size()));
    const VersionRecord* latest = file ? latestRecord(*file) : nullptr;
    if (latest == nullptr) {
        status += updateInformationFailedText(webAddress);
        return;
    }
    status.clear();
    if (!file->message.empty()) status = file->message + "\r\n\r\n\r\n";
    status += "The latest version of " + std::string(productName) + " is " + versionText(latest->latest) + "\r\n";
    if (latest->latest <= running) {
        status += "You have the latest version\r\n";
        return;
    }
    if (const VersionRecord* mine = recordFor(*file, running)) {
        if (runningVersionNote != nullptr) *runningVersionNote = mine->note;
        return;
    }
    status += "You have " + std::string(productName) + " " + versionText(running) + "\r\n";
    status += recommendation(webAddress) + "\r\n\r\n";
}

}  // namespace svk
