#pragma once
// What the two file jobs of the compatible format add to every file job: the key texts of their
// header (a CCipher of this job only, wiped at its end) and the key object made from them.
#include <cstdint>
#include <string>

#include "cipher/ccipher.h"
#include "jobs/file_job_thread.h"

namespace svk {

class CCompatibleFileJobThread : public CFileJobThread {
protected:
    // As CFileJobThread's; copies keyMaterial and ivText of `cipher`.
    CCompatibleFileJobThread(FileJob job, const CCipher& cipher, JobKind kind, JobObserver& observer,
                             std::string applicationData, JobWaiter* waiter, BlockCounter& counter,
                             JobRunningFlags* flags);

    // Key object and vector from the copied key texts; reports a failure as every key
    // preparation does.
    bool prepareKey(std::uint8_t direction, RijndaelKey& key, RijndaelIv& iv);
    void wipeSecrets() override { cipher_.clear(); }

private:
    CCipher cipher_;  // key material and vector of this job only
};

}  // namespace svk
