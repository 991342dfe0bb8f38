#pragma once
// Running file jobs in tests: an observer that records every call and can act on the job thread
// at a chosen point, file helpers, and the whole page-like flow of an encryption or decryption.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "cipher/ccipher.h"
#include "cipher/modern_header.h"
#include "cipher/modern_status.h"
#include "jobs/file_job.h"
#include "jobs/file_job_thread.h"
#include "jobs/job_observer.h"
#include "jobs/prepare_decryption.h"
#include "tests/support/recording_seam.h"

namespace svk::test {

struct ObservedCall {
    enum Kind { Started, Range, Position, Ended } kind;
    std::int32_t value;  // the range or position; the JobKind of Started and Ended
};

class RecordingObserver : public JobObserver {
public:
    // Called on the job thread when phase `phase` (1 = first pass) begins with its range.
    std::function<void(int phase, std::int32_t maximum)> onRange;
    // Called on the job thread with each position report.
    std::function<void(int phase, std::int32_t position)> onPosition;
    // Called before the job starts (to pause it, say).
    std::function<void(CFileJobThread&)> beforeStart;
    // The job being observed, set before it starts (for the hooks).
    std::atomic<CFileJobThread*> thread{nullptr};

    void jobStarted(JobKind kind) override;
    void progressRange(std::int32_t maximum) override;
    void progressPosition(std::int32_t position) override;
    void jobEnded(JobKind kind, JobOutcome outcome) override;

    std::vector<ObservedCall> calls() const;
    // The range maxima in order: one per pass, then the final copy.
    std::vector<std::int32_t> ranges() const;
    int count(ObservedCall::Kind kind) const;

private:
    mutable std::mutex mutex_;
    std::vector<ObservedCall> calls_;
    int phase_ = 0;
};

std::string randomBytes(std::size_t size, unsigned seed);
void writeBytes(const std::string& path, const std::string& bytes);
// Names of the ".tmp" files in a folder.
std::vector<std::string> tempFilesIn(const std::string& folder);

struct JobRun {
    JobOutcome outcome = JobOutcome::NotEnded;
    bool prechecked = false;
    std::string keyMaterial;  // of the header the job used
    std::string ivText;
    ModernStatus modernStatus = ModernStatus::Ok;  // of a job in the modern format
    DecryptionSetup setup = DecryptionSetup::Ready;  // of prepareDecryption (compatible format)
};

// Pre-check, header, then the encryption job to its end. `control` may act on the thread object
// right after it started. Checks on the way that the job thread leaves FileJob alone: it still
// describes the job once the job has ended, until the job is collected.
JobRun encryptFile(const std::string& source, const std::string& target, const std::string& password,
                   int passes, bool check, const std::string& applicationData, RecordingObserver& observer,
                   const std::function<void(CFileJobThread&)>& control = {});
// Pre-check, then the modern encryption job with `parameters` to its end, checked as encryptFile's.
JobRun encryptModernFile(const std::string& source, const std::string& target, const std::string& password,
                         const ModernParameters& parameters, const std::string& applicationData,
                         RecordingObserver& observer, const std::function<void(CFileJobThread&)>& control = {});
// Pre-check, then the format told by the file's start, as a page does: a modern file goes to the
// modern decryption job with the password; any other to prepareDecryption with the password and
// the decryption job. Each runs to its end, checked as encryptFile's. A header that does not parse
// or a wrong password of the compatible format gives NotEncrypted / Failed without starting a job,
// as does a modern file refused before the job.
JobRun decryptFile(const std::string& source, const std::string& target, const std::string& password,
                   const std::string& applicationData, RecordingObserver& observer,
                   const std::function<void(CFileJobThread&)>& control = {});
// The same, with the user's "go ahead anyway" (the page's Yes, the companion's --force): an
// unchecked file is decrypted in place, a filler that does not decrypt as expected is not checked.
JobRun decryptFileAnyway(const std::string& source, const std::string& target, const std::string& password,
                         const std::string& applicationData, RecordingObserver& observer);

}  // namespace svk::test
