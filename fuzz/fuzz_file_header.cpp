// Any bytes as a file handed to decryption: the header read from the file and opened as every
// decryption does it, then the decryption job on whatever the header says (pad count, passes, body
// start). The job must end cleanly, with a target no longer than the body and no temporary file
// left behind; a header it refuses must leave the source closed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cipher/encrypted_text.h"
#include "jobs/decryption_thread.h"
#include "jobs/file_job.h"
#include "jobs/prepare_decryption.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"

namespace {

struct Scratch {
    std::string folder;
    Scratch() {
        // In memory when possible: the job flushes its result, which a disk makes slow.
        std::string pattern = svk::folderExists("/dev/shm") ? "/dev/shm/svk-fuzz-file-XXXXXX" : "/tmp/svk-fuzz-file-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder = pattern;
    }
    ~Scratch() {
        for (const char* name : {"/source", "/target"}) ::unlink((folder + name).c_str());
        ::rmdir(svk::workFolderIn(folder).c_str());
        ::rmdir(folder.c_str());
    }
};

const Scratch& scratch() {
    static const Scratch s;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source = scratch().folder + "/source";
    const std::string target = scratch().folder + "/target";
    {
        int cause = 0;
        svk::File file = svk::createOrTruncate(source, cause);
        if (!file.isOpen() || !svk::writeAt(file, data, size, 0, cause)) std::abort();
    }
    svk::FileCheck check;
    std::optional<svk::FileJob> checkedJob = svk::PrecheckFileJob(source, target, check);
    if (!checkedJob) std::abort();
    svk::FileJob& job = *checkedJob;
    svk::CCipher cipher;
    std::int32_t bodyStart = 0;
    // Passes come from the file; a large count is legitimate but only slow.
    const auto setup = svk::prepareDecryption(job, cipher, [&](const svk::EncryptedHeader& header) {
        bodyStart = header.bodyStart;
        return header.passes > 3 ? std::nullopt : std::optional<std::string>("fuzz");
    });
    // A header with a check value for another password ends here, as it should.
    if (setup != svk::DecryptionSetup::Ready) return 0;  // letting the job go closes its files

    // Only headers as writers write them get this far: a body of whole blocks, passes 1 to 10.
    const std::int64_t wholeBody = static_cast<std::int64_t>(size) - bodyStart;
    if (wholeBody < 0 || wholeBody % 32 != 0 || job.passes < svk::kMinPasses || job.passes > svk::kMaxPasses)
        std::abort();

    const bool checkFiller = job.checkFiller;
    svk::JobObserver observer;
    svk::JobRunningFlags flags;
    svk::CDecryptionThread thread(std::move(job), cipher, observer, scratch().folder, nullptr, &flags);
    if (!thread.start()) std::abort();
    thread.wait();
    const std::int64_t body = static_cast<std::int64_t>(size) - bodyStart;
    struct stat st {};
    const bool written = ::stat(target.c_str(), &st) == 0;
    switch (thread.outcome()) {
    case svk::JobOutcome::Completed:
        if (!written || st.st_size > body) std::abort();
        break;
    case svk::JobOutcome::NotEncrypted:
        if (written || body > 0) std::abort();
        break;
    case svk::JobOutcome::FillerMismatch:
        // Nothing may be written when the filler tells a wrong password.
        if (written || !checkFiller) std::abort();
        break;
    default:
        std::abort();
    }
    if (flags.decryptionRunning.load() != 0) std::abort();
    for (const std::string& name : svk::listFiles(svk::workFolderIn(scratch().folder)))
        if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") std::abort();
    ::unlink(target.c_str());
    return 0;
}
