/*
 * A file job thread for the compatible cipher. It copies the caller's key material and IV text
 * into its own cipher when constructed, and prepareKey derives the Rijndael key and IV from that
 * copy.
 */
#include "jobs/compatible_file_job_thread.h"

namespace svk {

CCompatibleFileJobThread::CCompatibleFileJobThread(FileJob job, const CCipher& cipher, JobKind kind,
                                                   JobObserver& observer, std::string applicationData, JobWaiter* waiter,
                                                   BlockCounter& counter, JobRunningFlags* flags)
    : CFileJobThread(std::move(job), kind, observer, std::move(applicationData), waiter, counter, flags) {
    cipher_.keyMaterial = cipher.keyMaterial;
    cipher_.ivText = cipher.ivText;
}

bool CCompatibleFileJobThread::prepareKey(std::uint8_t direction, RijndaelKey& key, RijndaelIv& iv) {
    // On failure, iv is left untouched and the job gets false.
    if (!cipher_.prepareKey(key, direction)) return false;
    iv = cipher_.iv;
    return true;
}

}  // namespace svk
