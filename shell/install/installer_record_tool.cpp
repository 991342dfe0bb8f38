// Writes or removes this user's installer record for an installation folder.
//   svk_installer_record write FOLDER    record FOLDER as the installation folder
//   svk_installer_record remove FOLDER   remove the record, if it names FOLDER
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/installer_record.h"

namespace {

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder.push_back('/');
    return folder;
}

int usage() {
    std::fprintf(stderr, "usage: svk_installer_record write|remove ABSOLUTE_FOLDER\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || argv[2][0] != '/') return usage();
    const std::string folder = withSlash(argv[2]);
    const std::string command = argv[1];
    if (command == "write") {
        if (int cause = svk::writeInstallerRecord(folder); cause != 0) {
            std::fprintf(stderr, "cannot write %s: %s\n", svk::installerRecordPath().c_str(), std::strerror(cause));
            return 2;
        }
        std::printf("-- Installer record: %s -> %s\n", svk::installerRecordPath().c_str(), folder.c_str());
        return 0;
    }
    if (command == "remove") {
        // A record naming another installation of this user is not ours to remove.
        const auto recorded = svk::findInstallLocation();
        if (!recorded || *recorded != folder) return 0;
        if (int cause = svk::removeInstallerRecord(); cause != 0) {
            std::fprintf(stderr, "cannot remove %s: %s\n", svk::installerRecordPath().c_str(), std::strerror(cause));
            return 2;
        }
        std::printf("-- Removed installer record %s\n", svk::installerRecordPath().c_str());
        return 0;
    }
    return usage();
}
