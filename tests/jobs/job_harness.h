#pragma once
// Running file jobs in tests: an observer that records every call and can act on the job thread
// at a chosen point, file helpers, and the whole page-like flow of an encryption or decryption.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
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
    enum Kind { Started, Progress, Ended } kind;
    std::int32_t value;     // the JobKind of Started and Ended; the whole-job figure of Progress
    JobProgress progress{};  // of Progress
};

class RecordingObserver : public JobObserver {
public:
    // Called on the job thread when phase `phase` begins: 1 for the first pass (the chunks of the
    // modern format), then each later pass, then writing the result. The modern format's key
    // derivation comes before phase 1 and counts as none.
    std::function<void(int phase)> onPhase;
    // Called on the job's thread with every report, after onPhase.
    std::function<void(const JobProgress&)> onProgress;
    // Called before the job starts (to pause it, say).
    std::function<void(CFileJobThread&)> beforeStart;
    // The job being observed, set before it starts (for the hooks).
    std::atomic<CFileJobThread*> thread{nullptr};

    void jobStarted(JobKind kind) override;
    void progressChanged(const JobProgress& progress) override;
    void jobEnded(JobKind kind, JobOutcome outcome) override;

    std::vector<ObservedCall> calls() const;
    // Every report of progress, in order.
    std::vector<JobProgress> reports() const;
    // The report at the start of each stage and pass, in order.
    std::vector<JobProgress> stageStarts() const;
    // Phases begun (see onPhase).
    int phaseCount() const;
    int count(ObservedCall::Kind kind) const;

private:
    mutable std::mutex mutex_;
    std::vector<ObservedCall> calls_;
    std::vector<JobProgress> stageStarts_;
    int phase_ = 0;
};

// A stage of a job as the observer sees it begin: the stage and its pass (0 outside the passes).
struct StageStart {
    JobStage stage;
    std::int32_t pass;
    bool operator==(const StageStart&) const = default;
};
// The job reported its stages in the order `stages`, every report of the kind `kind`, the whole
// job's figure never going back, below 100 % until the result is being written and at 100 % in
// the last report.
void expectWholeJobProgress(const RecordingObserver& observer, JobKind kind, const std::vector<StageStart>& stages);

std::string randomBytes(std::size_t size, unsigned seed);
void writeBytes(const std::string& path, const std::string& bytes);
// Names of the ".tmp" files in a folder.
std::vector<std::string> tempFilesIn(const std::string& folder);

// The pre-check as a front end makes it: a refusal is reported with its text through the seam.
std::optional<FileJob> prechecked(const std::string& source, const std::string& target);

struct JobRun {
    JobOutcome outcome = JobOutcome::NotEnded;
    bool prechecked = false;
    std::string keyMaterial;  // of the header the job used
    std::string ivText;
    ModernStatus modernStatus = ModernStatus::Ok;  // of a job in the modern format
    DecryptionSetup setup = DecryptionSetup::Ready;  // of prepareDecryption (compatible format)
};

// Pre-check, header, then the encryption job to its end. `control` may act on the thread object
// right after it started. Checks on the way that the job takes the source over and that only
// collecting the ended job clears its running flag.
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
