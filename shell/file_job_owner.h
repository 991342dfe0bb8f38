#pragma once
// How the exit routine reaches a file job that runs: through the progress window of the page that
// started it (which takes the pause, resume and abort messages, sent synchronously) and the job
// thread's flags that choose the wording of the question. The Encryption and the Decryption page
// offer this for their jobs.
class QObject;

namespace svk {

class CFileJobThread;

class FileJobOwner {
public:
    virtual ~FileJobOwner() = default;
    // The progress window of the running job; null while none runs.
    virtual QObject* progressWindow() = 0;
    // The running job thread (for sameFile and passesDone); null while none runs.
    virtual const CFileJobThread* jobThread() = 0;
};

}  // namespace svk
