/*
 * Base page for the text-and-file cipher pages. It has two modes: Text, with an input box and a
 * result box, and File, with a source path and a target path. The members inputText_, resultText_,
 * sourcePath_ and targetPath_ hold the page's state. Handlers follow one pattern: readControls
 * pulls the widgets into the members, the handler changes the members, and writeControls pushes
 * them back under the writing_ guard. File jobs run in one progress window shared by the paired
 * pages. The page's own jobInterlocked_ and the shared job flags keep the run buttons off while a
 * job runs. Services that are not injected are replaced in the constructor by defaults the page
 * owns.
 */
#include "pages/work_page.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QUrl>

#include "cipher/encrypted_text.h"
#include "cipher/modern_key_cost.h"
#include "cipher/modern_messages.h"
#include "dialogs/owned_messages.h"
#include "jobs/file_job_thread.h"
#include "jobs/job_messages.h"
#include "jobs/unverified_result.h"
#include "page_services/box_text.h"
#include "page_services/file_chooser.h"
#include "page_services/page_clipboard.h"
#include "page_services/password_dialog_prompt.h"
#include "page_services/text_limit.h"
#include "page_services/text_page_layout.h"
#include "pages/progress_window.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"
#include "platform/message_seam.h"
#include "resources/window_messages.h"
#include "store/app_settings.h"
#include "ui/text_codec.h"
#include "ui/window_message_event.h"

namespace svk {

namespace {

// The one local file a drag carries, or empty.
QString droppedFile(const QMimeData* data) {
    // Exactly one URL is accepted: a drag of two files yields empty, so the page refuses it.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    // A folder or a path that no longer exists also yields empty.
    return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace

// Removes only spaces, not tabs, from both ends: "  a b  " becomes "a b", and a text of nothing
// but spaces becomes empty.
void trimBlanks(std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const std::size_t last = text.find_last_not_of(' ');
    text.erase(last + 1);
    text.erase(0, first);
}

CWorkPage::CWorkPage(QWidget* parent, int dialogId, QSize minimumSize, WorkPageIds ids, WorkPageServices services,
                     int inputLimit, int resultLimit)
    : CPageWindow(parent, dialogId, minimumSize),
      ids_(std::move(ids)),
      services_(std::move(services)),
      inputLimit_(inputLimit),
      resultLimit_(resultLimit) {
    // The settings are the one service with no default, so a page without them stops here.
    if (services_.settings == nullptr) qFatal("a work page needs the settings");
    // Each missing service is replaced by one the page owns through a unique_ptr. Either way
    // services_ points at a live object, so later code dereferences these pointers without
    // checking.
    if (services_.passwordPrompt == nullptr) {
        ownPasswordPrompt_ = std::make_unique<PasswordDialogPrompt>(*services_.settings);
        services_.passwordPrompt = ownPasswordPrompt_.get();
    }
    if (services_.fileChooser == nullptr) {
        ownFileChooser_ = std::make_unique<QtFileChooser>();
        services_.fileChooser = ownFileChooser_.get();
    }
    if (services_.clipboard == nullptr) {
        ownClipboard_ = std::make_unique<SystemClipboard>();
        services_.clipboard = ownClipboard_.get();
    }
    if (!services_.plainMessage) services_.plainMessage = ShowPlainMessage;
    if (services_.applicationData.empty()) services_.applicationData = applicationDataFolder();
    if (services_.jobFlags == nullptr) {
        ownJobFlags_ = std::make_unique<JobRunningFlags>();
        services_.jobFlags = ownJobFlags_.get();
    }

    // Only a page with an input box gets a TextLimit; inputTextLimit_ stays unset otherwise, and
    // TextLimit::Suspend is handed whatever it holds.
    if (QPlainTextEdit* box = inputBox()) {
        inputTextLimit_ = new TextLimit(box, inputLimit_);
        // Said once the paste is complete, not from inside the box's own change.
        connect(inputTextLimit_, &TextLimit::pasteCut, this,
                [this](int characters) { warn(pasteCutText(inputLimit_, characters)); }, Qt::QueuedConnection);
        // Tab moves on to the next control, as in any dialog; the text itself is rarely tabbed.
        box->setTabChangesFocus(true);
    }
    if (QPlainTextEdit* box = resultBox()) box->setTabChangesFocus(true);
    // A focused button answers Enter itself; elsewhere Enter presses the main button.
    for (int id : {ids_.sourceBrowse, ids_.targetBrowse, ids_.clearButton, ids_.copyButton, ids_.runAndCopyButton,
                   ids_.runButton}) {
        // A button with autoDefault answers Enter itself while it has focus.
        if (auto* button = ui::control<QPushButton>(this, id)) button->setAutoDefault(true);
    }
    setAccessibleNames();

    // A file dragged from the file manager may land on any control of the page.
    setAcceptDrops(true);
    // The filter covers the page and the children that exist at this point. For scroll areas such
    // as the text boxes it also covers the viewport, which is where their drag events arrive.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
        if (auto* edit = qobject_cast<QAbstractScrollArea*>(child)) edit->viewport()->installEventFilter(this);
    }
}

CWorkPage::~CWorkPage() = default;

void CWorkPage::setAccessibleNames() {
    // Boxes are named after the label they belong to; buttons and radio buttons by their text.
    auto name = [this](int id, int labelId) {
        // With a label id, the box takes that label's text. With 0, a button or label takes its
        // own text. Any other widget gets an empty name.
        QWidget* w = item(id);
        if (w == nullptr) return;
        QString text = labelId != 0 ? ui::toQString(ui::readText(this, labelId)) : QString();
        if (labelId == 0) {
            if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
            if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        }
        w->setAccessibleName(text.trimmed());
    };
    name(ids_.inputBox, ids_.inputLabel);
    name(ids_.resultBox, ids_.resultLabel);
    name(ids_.sourceBox, ids_.sourceLabel);
    name(ids_.targetBox, ids_.targetLabel);
    for (int id : {ids_.textRadio, ids_.fileRadio, ids_.inputLabel, ids_.sourceLabel, ids_.resultLabel,
                   ids_.targetLabel, ids_.jobNote, ids_.clearButton, ids_.copyButton, ids_.runAndCopyButton,
                   ids_.runButton, ids_.sourceBrowse, ids_.targetBrowse})
        name(id, 0);
    // Two "Browse" buttons: the description tells them apart.
    if (QWidget* w = item(ids_.sourceBrowse))
        w->setAccessibleDescription(QStringLiteral("Choose the file you want to %1").arg(QLatin1String(ids_.verb)));
    // With the verb "encrypt" this reads "Choose where to save the encrypted file".
    if (QWidget* w = item(ids_.targetBrowse))
        w->setAccessibleDescription(QStringLiteral("Choose where to save the %1ed file").arg(QLatin1String(ids_.verb)));
}

QPlainTextEdit* CWorkPage::inputBox() const { return ui::control<QPlainTextEdit>(this, ids_.inputBox); }
QPlainTextEdit* CWorkPage::resultBox() const { return ui::control<QPlainTextEdit>(this, ids_.resultBox); }

// --- initialisation and the two modes -------------------------------------------------------------

void CWorkPage::initialisePage() {
    // Starts in Text mode with the file controls hidden. Reading the controls back right after
    // writing them leaves the members exactly as the widgets hold them.
    ui::enableControl(this, ids_.inputBox, true);
    for (int id : {ids_.sourceBox, ids_.targetBox}) {
        ui::showControl(this, id, false);
        ui::enableControl(this, id, false);
    }
    for (int id : {ids_.sourceLabel, ids_.targetLabel, ids_.sourceBrowse, ids_.targetBrowse})
        ui::showControl(this, id, false);
    for (int id : {ids_.runButton, ids_.runAndCopyButton, ids_.copyButton}) ui::enableControl(this, id, true);
    ui::showControl(this, ids_.jobNote, false);
    mode_ = Mode::Text;
    targetPath_ = sourcePath_;
    writeControls();
    readControls();
}

void CWorkPage::selectText() {
    // Only the text fields are cleared; the paths stay for a later switch back.
    inputText_.clear();
    resultText_.clear();
    mode_ = Mode::Text;
    ui::enableControl(this, ids_.inputBox, true);
    ui::showControl(this, ids_.inputBox, true);
    ui::showControl(this, ids_.resultBox, true);
    ui::showControl(this, ids_.inputLabel, true);
    ui::showControl(this, ids_.resultLabel, true);
    showTextModeExtras();
    for (int id : {ids_.sourceBox, ids_.targetBox, ids_.sourceBrowse, ids_.targetBrowse, ids_.sourceLabel,
                   ids_.targetLabel})
        ui::showControl(this, id, false);
    // While a job runs the text operations stay off as they always have; they no longer share
    // anything with the job (each keeps its key to itself), so this is habit, not a need.
    ui::enableControl(this, ids_.runAndCopyButton, !anyJobRunning());
    ui::enableControl(this, ids_.copyButton, true);
    writeControls();
    readControls();
}

void CWorkPage::selectFile() {
    // The target box is shown but stays disabled, along with its Browse button, until a source is
    // typed, chosen or dropped. Copy and Run-and-copy stay off because file mode has no text
    // result.
    sourcePath_.clear();
    targetPath_.clear();
    mode_ = Mode::File;
    ui::showControl(this, ids_.inputBox, false);
    ui::showControl(this, ids_.resultBox, false);
    ui::showControl(this, ids_.inputLabel, false);
    ui::showControl(this, ids_.resultLabel, false);
    for (int id : ids_.textExtras) ui::showControl(this, id, false);
    ui::enableControl(this, ids_.sourceBox, true);
    ui::showControl(this, ids_.sourceBox, true);
    ui::showControl(this, ids_.targetBox, true);
    ui::enableControl(this, ids_.targetBox, false);
    ui::showControl(this, ids_.sourceBrowse, true);
    ui::showControl(this, ids_.targetBrowse, true);
    ui::enableControl(this, ids_.sourceBrowse, true);
    ui::enableControl(this, ids_.targetBrowse, false);
    ui::showControl(this, ids_.sourceLabel, true);
    ui::showControl(this, ids_.targetLabel, true);
    ui::enableControl(this, ids_.runAndCopyButton, false);
    ui::enableControl(this, ids_.copyButton, false);
    writeControls();
    readControls();
}

// --- reading and writing the controls ----------------------------------------------------------

void CWorkPage::writeBox(QPlainTextEdit* box, const std::string& bytes) {
    // Replacing the text only when it differs leaves the box, its cursor and its undo history
    // alone (setPlainText clears the undo history).
    if (box == nullptr) return;
    const QString text = boxTextFromBytes(bytes);
    if (box->toPlainText() != text) box->setPlainText(text);
}

void CWorkPage::readControls() {
    // The result box is never read back: "Copy" takes the stored result as the cipher made it.
    if (QPlainTextEdit* box = inputBox()) inputText_ = bytesFromBoxText(box->toPlainText());
    // The paths are taken as typed; checkFilePaths trims the source later.
    sourcePath_ = ui::readText(this, ids_.sourceBox);
    targetPath_ = ui::readText(this, ids_.targetBox);
}

void CWorkPage::writeControls() {
    // The page's own writes are not user input: no limit, and no change handling (each algorithm
    // sets the dependent controls itself).
    ++writing_;
    {
        // Suspend lifts the input limit for this scope only. The braces close it before writing_
        // drops, so the whole write counts as the page's own. Because writing_ is a counter,
        // nested writes keep it above zero.
        TextLimit::Suspend unlimited(inputTextLimit_);
        ui::writeChecked(this, ids_.textRadio, mode_ == Mode::Text);
        ui::writeChecked(this, ids_.fileRadio, mode_ == Mode::File);
        writeBox(inputBox(), inputText_);
        writeBox(resultBox(), resultText_);
        ui::writeText(this, ids_.sourceBox, sourcePath_);
        ui::writeText(this, ids_.targetBox, targetPath_);
        writeExtraControls();
    }
    --writing_;
}

// --- events ---------------------------------------------------------------------------------

void CWorkPage::onCommand(int id, int notification) {
    if (notification == ui::kNotifyClicked) {
        if (id == ids_.textRadio) selectText();
        else if (id == ids_.fileRadio) selectFile();
        else if (id == ids_.sourceBrowse) browseSource();
        else if (id == ids_.targetBrowse) browseTarget();
        else if (id == ids_.runButton) runMain();
        else if (id == ids_.copyButton) copyResult();
        else if (id == ids_.runAndCopyButton) {
            // The copy follows whatever the first step came to (an empty result included).
            runMain();
            copyResult();
        } else if (id == ids_.clearButton) clearFields();
        return;
    }
    if (notification == ui::kNotifyChanged) {
        // Only the user's changes count, as a Windows edit reports none for a text set into it.
        if (writing()) return;
        // The input is read into inputText_ before onInputChanged runs, so the handler sees the
        // new text. onSourceChanged reads the controls itself.
        if (id == ids_.inputBox) {
            readControls();
            onInputChanged();
        }
        else if (id == ids_.sourceBox) onSourceChanged();
    }
}

intptr_t CWorkPage::onWindowMessage(int number, intptr_t, intptr_t) {
    // Another page's job has started: this page turns its run buttons off too. Other message
    // numbers are ignored and answered with 0.
    if (number == ids_.otherJobStarted) enterJobRunning();
    return 0;
}

void CWorkPage::resizeEvent(QResizeEvent* event) {
    CPageWindow::resizeEvent(event);
    // The layout gets the ids of the controls it moves and the page's new size.
    layoutTextPage(this,
                   {ids_.inputBox, ids_.resultLabel, ids_.resultBox, ids_.clearButton, ids_.copyButton,
                    ids_.runAndCopyButton, ids_.runButton, ids_.resultLabelWidth, ids_.jobNote},
                   event->size());
}

void CWorkPage::keyPressEvent(QKeyEvent* event) {
    // Enter presses the main button (when it can be pressed); Escape never closes the page.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* button = ui::control<QPushButton>(this, ids_.runButton);
        // While a job runs the main button is disabled, so Enter does nothing. The event is still
        // accepted, so it never reaches the parent.
        if (button != nullptr && button->isEnabled() && button->isVisible()) button->click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Every other key takes the base class's handling.
    CPageWindow::keyPressEvent(event);
}

bool CWorkPage::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The cast also holds for DragEnter, since a Qt drag-enter event is a drag-move event.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // A drag without exactly one local file goes on to the base filter unaccepted.
            if (droppedFile(drag->mimeData()).isEmpty()) break;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = droppedFile(drop->mimeData());
            if (path.isEmpty()) break;
            drop->acceptProposedAction();
            takeDroppedFile(ui::toBytes(path));
            return true;
        }
        default:
            break;
    }
    return CPageWindow::eventFilter(watched, event);
}

// A file dropped on the page is taken as if chosen with the source "Browse", in File mode.
void CWorkPage::takeDroppedFile(const std::string& path) {
    // selectFile clears both paths. The dropped file then becomes source and target, so by default
    // it is worked on in place.
    if (mode_ != Mode::File) selectFile();
    readControls();
    sourcePath_ = path;
    targetPath_ = path;
    ui::enableControl(this, ids_.targetBrowse, true);
    ui::showControl(this, ids_.targetBox, true);
    ui::enableControl(this, ids_.targetBox, true);
    writeControls();
}

// Typing in the source box: the target follows on every keystroke, so by default a file is
// worked on in place.
void CWorkPage::onSourceChanged() {
    // Any edit of the source overwrites a target the user may have chosen before.
    readControls();
    ui::enableControl(this, ids_.targetBrowse, true);
    ui::showControl(this, ids_.targetBox, true);
    ui::enableControl(this, ids_.targetBox, true);
    targetPath_ = sourcePath_;
    writeControls();
}

void CWorkPage::browseSource() {
    readControls();
    // A cancelled chooser returns nothing. The controls are still written back, which leaves them
    // unchanged.
    if (std::optional<std::string> chosen = services_.fileChooser->chooseSourceFile(this)) {
        sourcePath_ = *chosen;
        targetPath_ = *chosen;
        ui::enableControl(this, ids_.targetBrowse, true);
        ui::showControl(this, ids_.targetBox, true);
        ui::enableControl(this, ids_.targetBox, true);
    }
    writeControls();
}

void CWorkPage::browseTarget() {
    readControls();
    // The target box and its Browse button are enabled only after a source is set.
    if (std::optional<std::string> chosen = services_.fileChooser->chooseTargetFile(this)) targetPath_ = *chosen;
    writeControls();
}

void CWorkPage::copyResult() {
    // The clipboard of this desktop breaks lines as the boxes do.
    copyToClipboard(*services_.clipboard, boxTextFromBytes(resultText_), resultIsSecret(), this, services_.plainMessage);
}

void CWorkPage::clearFields() {
    readControls();
    // Clear empties only the current mode's fields; the other mode's fields survive.
    if (mode_ == Mode::Text) {
        inputText_.clear();
        resultText_.clear();
    } else {
        sourcePath_.clear();
        targetPath_.clear();
    }
    writeControls();
}

// --- file jobs ----------------------------------------------------------------------------------

bool CWorkPage::anyJobRunning() const {
    // jobInterlocked_ reflects this page's own view; the job flags may be shared between pages.
    return jobInterlocked_ || services_.jobFlags->any();
}

// Both pages learn both pages, so whichever starts a job creates a progress window that knows the
// pair.
void CWorkPage::pair(CWorkPage* encryptionPage, CWorkPage* decryptionPage) {
    for (CWorkPage* page : {encryptionPage, decryptionPage}) {
        page->encryptionPage_ = encryptionPage;
        page->decryptionPage_ = decryptionPage;
    }
}

bool CWorkPage::startFileJob(const std::function<std::unique_ptr<CFileJobThread>(CWindowProgress&)>& makeJob) {
    // The progress window is created on the first job and then reused.
    if (progress_ == nullptr) progress_ = makeProgressWindow(encryptionPage_, decryptionPage_);
    // The main button is off while a job runs, so the window is free.
    if (progress_->isOpen()) return false;
    // makeJob is called only once the window is known to be closed. If open fails, the page does
    // not enter the running state.
    if (!progress_->open(std::make_unique<RunningFileJob>(makeJob(*progress_)))) return false;
    // The job's start and end reach the pages as posted messages, so this comes first.
    enterJobRunning();
    return true;
}

void CWorkPage::pauseJob() {
    // Pausing, resuming and aborting are sent only to an open window; otherwise they do nothing.
    if (progress_ != nullptr && progress_->isOpen()) ui::sendWindowMessage(progress_, WM_JOB_PAUSE);
}

void CWorkPage::resumeJob() {
    if (progress_ != nullptr && progress_->isOpen()) ui::sendWindowMessage(progress_, WM_JOB_RESUME);
}

void CWorkPage::abortJob() {
    if (progress_ != nullptr && progress_->isOpen()) ui::sendWindowMessage(progress_, WM_JOB_ABORT);
}

bool CWorkPage::finalCopyOfSameFileRuns() const {
    const ProgressJob* job = progress_ != nullptr ? progress_->job() : nullptr;
    // True only while a job is in its final copy and works on one file as both source and target.
    return job != nullptr && job->finalCopyRunning() && job->sameFile();
}

void CWorkPage::enterJobRunning() {
    // The run buttons go off and the job note appears. onFileJobEnded turns the run button and the
    // note back.
    jobInterlocked_ = true;
    ui::enableControl(this, ids_.runButton, false);
    ui::enableControl(this, ids_.runAndCopyButton, false);
    ui::showControl(this, ids_.jobNote, true);
}

void CWorkPage::onFileJobEnded() {
    jobInterlocked_ = false;
    ui::enableControl(this, ids_.runButton, true);
    ui::showControl(this, ids_.jobNote, false);
}

// --- checks -----------------------------------------------------------------------------------

std::string CWorkPage::fileNotFoundText(const std::string& path) {
    return "File \"" + path + "\"  not found. Please select another one.";
}

// The checks run in order: trim the source, then reject an empty source, then a missing file, then
// the sourceAccepted check. Only then is the user asked about writing in place or overwriting. The
// target is compared untrimmed: with source "a.txt" and target " a.txt" no in-place question
// comes.
bool CWorkPage::checkFilePaths() {
    const std::string verb = ids_.verb;
    trimBlanks(sourcePath_);
    if (sourcePath_.empty()) {
        warn("Please select the file you want to " + verb + ".");
        return false;
    }
    if (!fileExists(sourcePath_)) {
        warn(fileNotFoundText(sourcePath_));
        return false;
    }
    // When sourceAccepted refuses, nothing more is asked here.
    if (!sourceAccepted()) return false;
    // Exact comparison of the two texts: names that differ in case are different files here.
    if (targetPath_ == sourcePath_) {
        if (!ask("Do you really want to " + verb + " in the same file?")) return false;
    } else if (fileExists(targetPath_)) {
        if (!ask("File with this name already exists. Do you want to " + verb + " in this file and overwrite it?"))
            return false;
    }
    return true;
}

// Each callback captures this, so the questions must not outlive the page.
FileQuestions CWorkPage::fileQuestions() {
    FileQuestions questions;
    questions.password = [this](const PasswordRequest& request, PasswordAnswer& answer) {
        return passwordPrompt().askPassword(this, request, answer);
    };
    questions.otherNames = [this](const OtherNames& names) {
        // The verb text chooses the wording: "encrypt" counts as encrypting, and any other verb
        // counts as decrypting.
        const bool encrypting = std::string(ids_.verb) == "encrypt";
        return ask(otherNamesText(names.path, names.count, encrypting) + "\nDo you want to " + ids_.verb +
                   " it anyway?");
    };
    questions.keyCost = [this](const std::string& warning) { return ask(warning + "\n" + kModernKeyCostQuestion); };
    questions.uncheckedBeside = [this](const std::string& newPath) {
        // The paths are read when the question is asked, not when the callbacks are made.
        return ask(uncheckedQuestionText(sourcePath_, targetPath_, newPath));
    };
    return questions;
}

void CWorkPage::reportFileOperation(const FileOperationResult& result) {
    switch (result.status) {
    // Over this page, as its other messages.
    case FileOperationStatus::CheckFailed:
        // A failed check is shown with the error caption; the other failures use the plain
        // warning.
        ShowOwnedMessage(this, kCaptionError, "", fileCheckText(result.check), kIconExclamation);
        break;
    case FileOperationStatus::NotEncrypted:
        warn(kFileNotEncrypted);
        break;
    case FileOperationStatus::WrongPassword:
        warn(kWrongPassword);
        break;
    case FileOperationStatus::Damaged:
        // A damaged file is worded like any modern-format damage, with the file as its subject.
        reportModernFailure(ModernStatus::Damaged, ModernSubject::File);
        break;
    case FileOperationStatus::Ready:
    case FileOperationStatus::GaveUp:         // the user chose so
    case FileOperationStatus::Declined:       // the user said No
    case FileOperationStatus::KeyFailed:      // the cipher reported it
    case FileOperationStatus::EmptyHeader:    // silent on the pages, as always
    case FileOperationStatus::FormatChanged:  // "Decrypt" takes the file from here
        break;
    }
}

// Every warning and question is owned by the page, so it appears over it.
void CWorkPage::warn(const std::string& text) { ShowOwnedMessage(this, "Warning", "", text, kIconExclamation); }

bool CWorkPage::ask(const std::string& text) { return AskOwnedYesNo(this, "Warning", "", text, kIconQuestion); }

}  // namespace svk
