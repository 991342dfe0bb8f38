#pragma once
// What the Encryption and the Decryption page share. Both work on a typed text (Text mode) or on a
// file (File mode) whose controls lie on top of each other; both follow the source path with the
// target path, offer "Browse", "Copy" and "Clear fields", accept a file dropped from the file
// manager, and keep their main buttons disabled while any file job runs: one file job
// runs at a time. A text operation shares nothing with a job (it keeps its key in a cipher of its own),
// so keeping the text buttons off too is only what the pages have always done, kept as it is.
//
// The pages keep their state in plain members. readControls()/writeControls() copy it from and to
// the widgets; a value that did not change is not written, so writing raises no change event.
// Texts are 8-bit strings (UTF-8) as everywhere below the widgets; the result text is kept as the
// cipher made it and only shown through the codec, so "Copy" gives exactly what was stored.
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jobs/file_job_owner.h"
#include "jobs/job_running_flags.h"
#include "operations/file_operation.h"
#include "pages/page_window.h"

class QDropEvent;
class QPlainTextEdit;

namespace svk {

class AppSettings;
class CFileJobThread;
class CWindowProgress;
class FileChooser;
class PageClipboard;
class PasswordPrompt;
class TextLimit;

// What a work page gets from outside; tests replace the parts with fakes.
struct WorkPageServices {
    WorkPageServices() = default;
    explicit WorkPageServices(AppSettings& shared) : settings(&shared) {}

    AppSettings* settings = nullptr;           // required
    PasswordPrompt* passwordPrompt = nullptr;  // null: the password entry dialog
    FileChooser* fileChooser = nullptr;        // null: Qt's file dialogs
    PageClipboard* clipboard = nullptr;        // null: the desktop's clipboard
    // Whether a file job of either direction runs, shared by both pages and the exit routine;
    // null: the page's own.
    JobRunningFlags* jobFlags = nullptr;
    // The folder that holds the file jobs' work folder; empty: the user's application-data folder.
    std::string applicationData;
    // The plain message box of the clipboard failures (program title as caption, one OK button);
    // null: a QMessageBox.
    std::function<void(QWidget* owner, const std::string& text)> plainMessage;
};

// The control ids of one page and the texts that name its direction.
struct WorkPageIds {
    int textRadio;
    int fileRadio;
    int inputLabel;    // Text mode
    int sourceLabel;   // File mode
    int resultLabel;   // Text mode
    int targetLabel;   // File mode
    int inputBox;
    int resultBox;
    int sourceBox;
    int targetBox;
    int sourceBrowse;
    int targetBrowse;
    int jobNote;
    int clearButton;
    int copyButton;
    int runAndCopyButton;
    int runButton;
    int resultLabelWidth;         // pixels, in the resize rule
    std::vector<int> textExtras;  // further Text-mode controls (the counters of the Encryption page)
    int otherJobStarted;          // window message: a job of the other page has started
    const char* verb;             // "encrypt" or "decrypt", in the file checks' texts
};

class CWorkPage : public CPageWindow, public FileJobOwner {
    Q_OBJECT
public:
    enum class Mode { Text, File };

    ~CWorkPage() override;

    // Makes the two pages partners: a job of either stops the other's text operations, and its
    // end gives both their buttons back. Called once, when both exist.
    static void pair(CWorkPage* encryptionPage, CWorkPage* decryptionPage);
    // This page's progress window; null until its first job.
    CWindowProgress* progressWindow() const { return progress_; }

    // The exit routine reaches the running job of this page through these (FileJobOwner).
    void pauseJob() override;
    void resumeJob() override;
    void abortJob() override;
    bool finalCopyOfSameFileRuns() const override;

    Mode mode() const { return mode_; }
    // The stored result text (what "Copy" puts on the clipboard).
    const std::string& resultText() const { return resultText_; }
    // True from the start of any file job (this page's, or the other page's announced by its
    // window message) until the job's end was reported.
    bool jobInterlocked() const { return jobInterlocked_; }

    // The end of a file job (the progress window's WM_JOB_ENDED): the main button is enabled
    // again and the note hidden; "... and Copy" waits for the next selection of Text.
    virtual void onFileJobEnded();
    // A file job of this page has started: main buttons disabled, note shown.
    void enterJobRunning();

    // Limits of the two boxes, in characters.
    int inputLimit() const { return inputLimit_; }
    int resultLimit() const { return resultLimit_; }

    // Texts of the page's checks.
    static std::string fileNotFoundText(const std::string& path);

    void readControls() override;
    void writeControls() override;

protected:
    CWorkPage(QWidget* parent, int dialogId, QSize minimumSize, WorkPageIds ids, WorkPageServices services,
              int inputLimit, int resultLimit);

    // Algorithm of page initialisation shared by both pages; the page calls it once it is built.
    void initialisePage();

    // The main button ("Encrypt" / "Decrypt").
    virtual void runMain() = 0;
    // The input text changed (typing, pasting, or the page writing it).
    virtual void onInputChanged() {}
    // Selecting Text: what the page shows beyond the common controls.
    virtual void showTextModeExtras() {}
    // Whether "Copy" offers the result as a secret.
    virtual bool resultIsSecret() const { return false; }
    // Writes what only this page shows (the counters).
    virtual void writeExtraControls() {}

    void onCommand(int id, int notification) override;
    intptr_t onWindowMessage(int number, intptr_t wParam, intptr_t lParam) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The steps "File mode" of the main button shares: trims the source path, checks that it is
    // given and exists, asks about the same file or an existing target. False: stop (the user was
    // told or said No).
    bool checkFilePaths();
    // Between the source's existence and the questions about the target: false (after saying why)
    // when the source is no file to work on at all.
    virtual bool sourceAccepted() { return true; }

    // The questions of a file operation, asked on this page: the password dialog, the other
    // names of a source replaced in place, the cost of a modern key, an unchecked file in place.
    FileQuestions fileQuestions();
    // What a file operation that ended without a job tells the user: the one mapping of both
    // pages from the operation's statuses to their messages.
    void reportFileOperation(const FileOperationResult& result);
    // Opens this page's progress window with the job made for it and enters the job-running
    // state. `makeJob` builds the job with the window's observer and waiter. False when the job
    // could not start (reported); the job it was to run is let go.
    bool startFileJob(const std::function<std::unique_ptr<CFileJobThread>(CWindowProgress&)>& makeJob);
    // Where the running flags are.
    JobRunningFlags* jobFlags() const { return services_.jobFlags; }
    const std::string& applicationData() const { return services_.applicationData; }
    // The page's progress window, made at the first job.
    virtual CWindowProgress* makeProgressWindow(CWorkPage* encryptionPage, CWorkPage* decryptionPage) = 0;

    // "Warning" box of this page (caption "Warning", empty group title, exclamation mark).
    void warn(const std::string& text);
    bool ask(const std::string& text);

    // Whether any file job runs (this page's interlock or the job flags of the settings).
    bool anyJobRunning() const;

    AppSettings& settings() const { return *services_.settings; }
    PasswordPrompt& passwordPrompt() const { return *services_.passwordPrompt; }
    QPlainTextEdit* inputBox() const;
    QPlainTextEdit* resultBox() const;
    const WorkPageIds& ids() const { return ids_; }

    Mode mode_ = Mode::Text;
    std::string inputText_;
    std::string resultText_;
    std::string sourcePath_;
    std::string targetPath_;

private:
    void selectText();
    void selectFile();
    void onSourceChanged();
    void browseSource();
    void browseTarget();
    void copyResult();
    void clearFields();
    void takeDroppedFile(const std::string& path);
    void setAccessibleNames();
    // Writes a multi-line box unless it shows that text already (no change event then).
    static void writeBox(QPlainTextEdit* box, const std::string& bytes);
    bool writing() const { return writing_ > 0; }

    WorkPageIds ids_;
    WorkPageServices services_;
    std::unique_ptr<PasswordPrompt> ownPasswordPrompt_;
    std::unique_ptr<FileChooser> ownFileChooser_;
    std::unique_ptr<PageClipboard> ownClipboard_;
    std::unique_ptr<JobRunningFlags> ownJobFlags_;
    TextLimit* inputTextLimit_ = nullptr;
    int inputLimit_;
    int resultLimit_;
    bool jobInterlocked_ = false;
    int writing_ = 0;
    CWorkPage* encryptionPage_ = nullptr;  // the pair, this page included
    CWorkPage* decryptionPage_ = nullptr;
    CWindowProgress* progress_ = nullptr;  // a child of the page
};

// Removes leading and trailing blanks (the space character only; tabs and line breaks stay).
void trimBlanks(std::string& text);

}  // namespace svk
