/*
 * Holds a ready job's key material until its thread is made, and the two steps every file
 * operation shares. ReadyFileJob keeps either a cipher (compatible) or a wiped password (modern);
 * which one is set decides in makeThread which of four thread classes gets the job. The encryption
 * and decryption operations call askFilePassword and otherNamesAccepted before they build a job.
 */
#include "operations/file_operation.h"

#include "jobs/decryption_thread.h"
#include "jobs/encryption_thread.h"
#include "jobs/modern_decryption_thread.h"
#include "jobs/modern_encryption_thread.h"
#include "operations/operation_password.h"

namespace svk {

ReadyFileJob::ReadyFileJob(JobKind kind, FileJob job, std::unique_ptr<CCipher> cipher, std::int32_t passes,
                           std::string applicationData)
    : kind_(kind), job_(std::move(job)), cipher_(std::move(cipher)), passes_(passes),
      applicationData_(std::move(applicationData)) {}

ReadyFileJob::ReadyFileJob(JobKind kind, FileJob job, std::string password,
                           const ModernParameters& parameters, std::string applicationData)
    : kind_(kind), job_(std::move(job)), password_(std::make_unique<WipedString>(std::move(password))),
      parameters_(parameters), applicationData_(std::move(applicationData)) {
    // The argument was moved into the WipedString, but a moved-from short string can keep its
    // characters in place, so it is wiped too.
    secureWipe(password);
}

ReadyFileJob::~ReadyFileJob() = default;

bool askFilePassword(const AppSettings* settings, const PasswordCallback& ask, const PasswordRequest& request,
                     bool offerDefault, PasswordAnswer& answer) {
    // The default password is tried only with settings and offerDefault; in every path a null
    // callback counts as giving up.
    if (settings != nullptr && offerDefault) return takeOperationPassword(*settings, ask, request, answer);
    return ask && ask(request, answer);
}

bool otherNamesAccepted(const FileJob& job, const FileQuestions& questions) {
    // Only a job that replaces its source leaves content behind under the other names.
    if (!job.replacesSource()) return true;
    const std::int64_t others = job.otherNamesOfSource();
    // No count above zero: the source has no other names, so nothing is asked.
    if (others <= 0) return true;
    return questions.otherNames &&
           questions.otherNames(OtherNames{job.sourcePath(), others, job.sourcePath() == job.targetPath()});
}

std::unique_ptr<CFileJobThread> ReadyFileJob::makeThread(JobObserver& observer, JobWaiter* waiter,
                                                         JobRunningFlags* flags) {
    std::unique_ptr<CFileJobThread> thread;
    // Only the modern constructor sets password_, so it selects the modern threads; in that case
    // cipher_ is null and the clear below is skipped.
    if (password_ != nullptr) {
        // The job copies the password and wipes the one it was given.
        if (kind_ == JobKind::Encryption)
            thread = std::make_unique<CModernEncryptionThread>(std::move(job_), password_->get(), observer,
                                                               applicationData_, waiter, parameters_, flags);
        else
            thread = std::make_unique<CModernDecryptionThread>(std::move(job_), password_->get(), observer,
                                                               applicationData_, waiter, flags);
    } else if (kind_ == JobKind::Encryption) {
        thread = std::make_unique<CEncryptionThread>(std::move(job_), *cipher_, passes_, observer, applicationData_, waiter,
                                                     flags);
    } else {
        thread = std::make_unique<CDecryptionThread>(std::move(job_), *cipher_, observer, applicationData_, waiter, flags);
    }
    // The job has copied the key; this one goes now.
    if (cipher_ != nullptr) cipher_->clear();
    return thread;
}

}  // namespace svk
