#pragma once
// Encrypting a file, from its checks to a job ready to run, for every front end: the pre-check,
// the question about other names of a source replaced in place, the password (the default one or
// the front end's answer), the header and key of the compatible format or the password of the
// modern one.
#include <string>

#include "cipher/modern_header.h"
#include "operations/file_operation.h"

namespace svk {

class AppSettings;

struct FileEncryptionInput {
    std::string sourcePath;
    std::string targetPath;  // may equal sourcePath: the job then replaces the source
    bool modern = false;     // the format of new encryptions
    bool checkFlag = false;  // the preset of "Encrypt with password check confirmation"
    // The folder that holds the job's work folder (where the program's exit routine empties it).
    std::string applicationData;
    // The default password comes from these; null: the front end is always asked.
    const AppSettings* settings = nullptr;
    // The pages ask for the password before the file is checked; the command line checks the
    // file and asks about other names first, so that a missing or locked file needs no password.
    bool passwordFirst = false;
    // Of a modern header (tests use smaller ones).
    ModernParameters parameters = kModernWriterParameters;
};

FileOperationResult encryptFileOperation(const FileEncryptionInput& input, const FileQuestions& questions);

}  // namespace svk
