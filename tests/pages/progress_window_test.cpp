// The progress windows: Cancel, the close box and Escape pause the job, ask the question of its
// phase, resume it and cancel it on Yes; the window closes only at the job's end, which gives both
// pages their main buttons back; the exit routine's messages reach the job.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QProgressBar>
#include <QTest>
#include <string>
#include <vector>

#include "jobs/job_progress.h"
#include "pages/progress_window.h"
#include "resources/templates/decryption_page_template.h"
#include "resources/templates/encryption_page_template.h"
#include "resources/templates/progress_window_template.h"
#include "resources/window_messages.h"
#include "tests/pages/work_page_fakes.h"
#include "tests/support/qt_waiting.h"
#include "ui/window_message_event.h"

namespace svk {
namespace {

namespace enc = ui::encryption_page;
namespace dec = ui::decryption_page;

// Records what the window does to its job, and the questions in between, in one log.
struct Log {
    std::vector<std::string> entries;
};

// A job that does nothing by itself: start succeeds, and each control call only logs its name.
// finalCopyRunning and sameFile return fixed values, which pick the cancel question.
class FakeJob : public ProgressJob {
public:
    FakeJob(Log& log, bool finalCopy, bool same) : log_(log), finalCopy_(finalCopy), same_(same) {}
    bool start() override { return true; }
    void collect() override { log_.entries.push_back("collect"); }
    void pause() override { log_.entries.push_back("pause"); }
    void resume() override { log_.entries.push_back("resume"); }
    void cancel() override { log_.entries.push_back("cancel"); }
    bool finalCopyRunning() const override { return finalCopy_; }
    bool sameFile() const override { return same_; }

private:
    Log& log_;
    bool finalCopy_;
    bool same_;
};

// On construction it installs itself as the message seam and keeps the previous one; the
// destructor puts that one back. Questions are logged as "caption icon: text", so "Warning 202:
// ..." means caption Warning and icon 202. Each question returns the fixed answer.
class LoggingSeam : public MessageSeam {
public:
    LoggingSeam(Log& log, bool answer) : log_(log), answer_(answer) { previous_ = installMessageSeam(this); }
    ~LoggingSeam() override { installMessageSeam(previous_); }
    void showMessage(const std::string&, const std::string&, const std::string& text, int) override {
        log_.entries.push_back("message: " + text);
    }
    bool askYesNo(const std::string& caption, const std::string&, const std::string& text, int icon) override {
        log_.entries.push_back(caption + " " + std::to_string(icon) + ": " + text);
        return answer_;
    }

private:
    Log& log_;
    bool answer_;
    MessageSeam* previous_ = nullptr;
};

class ProgressWindowTest : public testing::Test, public test::WorkPagesFixture {
protected:
    // Puts the encryption page into its running state, opens the window on a fake job (open must
    // succeed), then reports the start. processEvents handles whatever that report posted before
    // the test looks at the pages.
    CWindowProgress& openEncryption(bool finalCopy, bool same) {
        window = std::make_unique<CWindowProgressEncrypt>(encryption, decryption);
        encryption->enterJobRunning();
        EXPECT_TRUE(window->open(std::make_unique<FakeJob>(log, finalCopy, same)));
        window->observer().jobStarted(JobKind::Encryption);
        QCoreApplication::processEvents();
        return *window;
    }

    Log log;
    // Declared after log, so the window and the job it owns are destroyed while the log they write
    // to still exists.
    std::unique_ptr<CWindowProgress> window;
};

struct QuestionCase {
    CWindowProgress::Kind kind;
    bool finalCopy;
    bool same;
    const char* question;
};

TEST(ProgressWindowQuestions, EachPhaseAsksItsQuestionAndNoneClaimsDataLoss) {
    using K = CWindowProgress::Kind;
    // Only the case with the final copy running on the same file asks "really"; every other
    // combination asks the plain question.
    const QuestionCase cases[] = {
        {K::Encryption, false, false, "Do you want to abort encryption?"},
        {K::Encryption, false, true, "Do you want to abort encryption?"},
        {K::Encryption, true, false, "Do you want to abort encryption?"},
        {K::Encryption, true, true, "Do you really want to abort encryption?"},
        {K::Decryption, false, true, "Do you want to abort decryption?"},
        {K::Decryption, true, false, "Do you want to abort decryption?"},
        {K::Decryption, true, true, "Do you really want to abort decryption?"},
    };
    for (const QuestionCase& c : cases)
        EXPECT_STREQ(CWindowProgress::cancelQuestion(c.kind, c.finalCopy, c.same), c.question);
}

TEST_F(ProgressWindowTest, CancelAnsweredNoPausesAsksAndResumes) {
    CWindowProgress& w = openEncryption(/*finalCopy=*/true, /*same=*/true);
    EXPECT_TRUE(w.isVisible());
    LoggingSeam seam(log, /*answer=*/false);
    click(&w, ui::progress_window::kCancelButton);
    // No cancel is logged: the job is paused for the question and resumed after the No.
    const std::vector<std::string> expected = {"pause", "Warning 202: Do you really want to abort encryption?",
                                               "resume"};
    EXPECT_EQ(log.entries, expected);
    EXPECT_TRUE(w.isVisible()) << "the job goes on";
}

TEST_F(ProgressWindowTest, YesCancelsAndTheWindowClosesOnlyAtTheJobsEnd) {
    CWindowProgress& w = openEncryption(/*finalCopy=*/false, /*same=*/true);
    LoggingSeam seam(log, /*answer=*/true);
    QCloseEvent close;
    QCoreApplication::sendEvent(&w, &close);  // the close box
    // After Yes the job is cancelled and then resumed, so it can run on to its stop; the window
    // stays open until then.
    const std::vector<std::string> expected = {"pause", "Warning 202: Do you want to abort encryption?", "cancel",
                                               "resume"};
    EXPECT_EQ(log.entries, expected);
    EXPECT_TRUE(w.isVisible()) << "open until the job has stopped";
    EXPECT_FALSE(enabled(encryption, enc::kEncryptButton));
    EXPECT_FALSE(enabled(decryption, dec::kDecryptButton));

    // Only the job's end closes the window. It collects the job first, then tells the user, and
    // gives both pages their main buttons back.
    w.observer().jobEnded(JobKind::Encryption, JobOutcome::Cancelled);
    QCoreApplication::processEvents();
    // Collected, then the user is told that nothing was changed.
    ASSERT_GE(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[log.entries.size() - 2], "collect");
    EXPECT_EQ(log.entries.back(), "message: Encryption was cancelled. The files are as they were.");
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.isOpen());
    EXPECT_TRUE(enabled(encryption, enc::kEncryptButton));
    EXPECT_TRUE(enabled(decryption, dec::kDecryptButton));
    EXPECT_FALSE(ui::controlById(encryption, enc::kJobNote)->isVisibleTo(encryption));
    EXPECT_FALSE(ui::controlById(decryption, dec::kJobNote)->isVisibleTo(decryption));
    EXPECT_FALSE(enabled(encryption, enc::kEncryptAndCopyButton)) << "back with the next selection of Text";
}

TEST_F(ProgressWindowTest, EscapeIsCancelTooAndAnEndDuringTheQuestionClosesAfterIt) {
    CWindowProgress& w = openEncryption(false, false);
    // The job ends by itself while the question is open.
    class EndingSeam : public LoggingSeam {
    public:
        EndingSeam(Log& log, CWindowProgress& window) : LoggingSeam(log, false), window_(window) {}
        bool askYesNo(const std::string& c, const std::string& g, const std::string& t, int i) override {
            // The job's end arrives and is processed while the question is still open.
            window_.observer().jobEnded(JobKind::Encryption, JobOutcome::Completed);
            QCoreApplication::processEvents();
            return LoggingSeam::askYesNo(c, g, t, i);
        }

    private:
        CWindowProgress& window_;
    } seam(log, w);
    QTest::keyClick(&w, Qt::Key_Escape);
    // collect comes after the question and resume, so the end reported during the question is
    // handled only once the question is over. A completed job adds no message.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"pause", "Warning 202: Do you want to abort encryption?",
                                                     "resume", "collect"}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(enabled(encryption, enc::kEncryptButton));
}

TEST_F(ProgressWindowTest, ExitRoutineMessagesReachTheJob) {
    CWindowProgress& w = openEncryption(false, false);
    // These three messages go straight to the job without a question.
    ui::sendWindowMessage(&w, WM_JOB_PAUSE);
    ui::sendWindowMessage(&w, WM_JOB_RESUME);
    ui::sendWindowMessage(&w, WM_JOB_ABORT);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"pause", "resume", "cancel"}));
}

// Builds a report with only the stage, pass, pass count and progress set; the kind keeps its
// default.
JobProgress reported(JobStage stage, std::int32_t pass, std::int32_t passes, std::int32_t done) {
    JobProgress p;
    p.stage = stage;
    p.pass = pass;
    p.passes = passes;
    p.done = done;
    return p;
}

// The bar shows the whole job, the line under it the stage and the whole job's percentage.
TEST_F(ProgressWindowTest, TheBarAndTheLineShowTheWholeJob) {
    CWindowProgress& w = openEncryption(false, false);
    // The bar starts empty and its range is the whole job's scale.
    EXPECT_EQ(w.progressBar()->value(), 0);
    EXPECT_EQ(w.progressBar()->maximum(), kJobProgressScale);
    struct Step {
        JobProgress report;
        int bar;
        QString line;
    } steps[] = {
        {reported(JobStage::Passes, 1, 10, 0), 0, QString::fromUtf8("Encrypting, pass 1 of 10 \u2014 0 %")},
        {reported(JobStage::Passes, 2, 10, 3712), 3712, QString::fromUtf8("Encrypting, pass 2 of 10 \u2014 37 %")},
        {reported(JobStage::WritingResult, 0, 10, 9560), 9560, QString::fromUtf8("Writing the result \u2014 95 %")},
        // A late report of less never moves the bar back.
        {reported(JobStage::WritingResult, 0, 10, 9000), 9560, QString::fromUtf8("Writing the result \u2014 95 %")},
        {reported(JobStage::WritingResult, 0, 10, kJobProgressScale), kJobProgressScale,
         QString::fromUtf8("Writing the result \u2014 100 %")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line.toStdString());
        w.observer().progressChanged(step.report);
        // The line is awaited rather than read at once, because the update need not be applied
        // inside progressChanged.
        ASSERT_TRUE(test::waitUntil([&] { return w.statusText()->text() == step.line; }));
        EXPECT_EQ(w.progressBar()->value(), step.bar);
    }
}

// The longest lines of every stage fit under the bar on one line, in the label's own font.
TEST_F(ProgressWindowTest, EveryLineFitsUnderTheBar) {
    CWindowProgress& w = openEncryption(false, false);
    const QLabel* line = w.statusText();
    const QFontMetrics metrics(line->font());
    // Each kind and stage is described with two-digit pass counts and the full scale, the longest
    // form of each line, plus the Paused line.
    std::vector<std::string> texts{"Paused"};
    for (JobKind kind : {JobKind::Encryption, JobKind::Decryption})
        for (JobStage stage : {JobStage::Starting, JobStage::PreparingKey, JobStage::Passes, JobStage::WritingResult})
            texts.push_back(describeProgress(JobProgress{kind, stage, 10, 10, kJobProgressScale}));
    for (const std::string& text : texts)
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(text)), line->contentsRect().width()) << text;
}

// While the job stands still for the Cancel question, the line says so; after "No" the job goes
// on where it was, and the bar has not moved back.
TEST_F(ProgressWindowTest, TheLineSaysPausedWhileTheQuestionIsOpen) {
    CWindowProgress& w = openEncryption(false, false);
    w.observer().progressChanged(reported(JobStage::Passes, 2, 3, 4200));
    ASSERT_TRUE(test::waitUntil([&] { return w.progressBar()->value() == 4200; }));
    // Reads the line and the bar at the moment the question is asked, before answering No.
    class AskingSeam : public LoggingSeam {
    public:
        AskingSeam(Log& log, CWindowProgress& window) : LoggingSeam(log, false), window_(window) {}
        bool askYesNo(const std::string& caption, const std::string& groupTitle, const std::string& text,
                      int icon) override {
            lineDuringQuestion = window_.statusText()->text();
            barDuringQuestion = window_.progressBar()->value();
            return LoggingSeam::askYesNo(caption, groupTitle, text, icon);
        }
        QString lineDuringQuestion;
        int barDuringQuestion = -1;

    private:
        CWindowProgress& window_;
    } asking(log, w);
    click(&w, ui::progress_window::kCancelButton);
    EXPECT_EQ(asking.lineDuringQuestion, "Paused");
    EXPECT_EQ(asking.barDuringQuestion, 4200);
    // After No the window is no longer paused, and the line returns to the last progress report.
    EXPECT_FALSE(w.paused());
    EXPECT_EQ(w.statusText()->text(), QString::fromUtf8("Encrypting, pass 2 of 3 \u2014 42 %"));
    EXPECT_EQ(w.progressBar()->value(), 4200);

    // The exit routine's pause shows the same.
    ui::sendWindowMessage(&w, WM_JOB_PAUSE);
    EXPECT_EQ(w.statusText()->text(), "Paused");
    ui::sendWindowMessage(&w, WM_JOB_RESUME);
    EXPECT_EQ(w.statusText()->text(), QString::fromUtf8("Encrypting, pass 2 of 3 \u2014 42 %"));
}

// The window opens over the page that started the job, not in a corner of the screen.
TEST_F(ProgressWindowTest, OpensCentredOverItsPage) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Places the panel well inside the available screen so that a centred window has room there.
    panel->setGeometry(screen.x() + 60, screen.y() + 40, screen.width() * 2 / 3, screen.height() * 2 / 3);
    encryption->setGeometry(panel->rect());
    ASSERT_TRUE(test::waitUntil([&] { return panel->isVisible(); }));
    CWindowProgress& w = openEncryption(false, false);
    const QRect page(encryption->mapToGlobal(QPoint(0, 0)), encryption->size());
    // A Manhattan distance of at most 2 pixels between the centres allows for rounding when
    // centring.
    const QPoint offset = w.frameGeometry().center() - page.center();
    EXPECT_LE(offset.manhattanLength(), 2);
    EXPECT_TRUE(screen.contains(w.frameGeometry()));
}

TEST_F(ProgressWindowTest, TheJobsStartDisablesTheOtherPage) {
    window = std::make_unique<CWindowProgressDecrypt>(encryption, decryption);
    // Unlike openEncryption, no page is put into its running state here. Any change on the
    // encryption page must therefore come from the reported start.
    ASSERT_TRUE(window->open(std::make_unique<FakeJob>(log, false, false)));
    window->observer().jobStarted(JobKind::Decryption);
    QCoreApplication::processEvents();
    EXPECT_FALSE(enabled(encryption, enc::kEncryptButton));
    EXPECT_TRUE(ui::controlById(encryption, enc::kJobNote)->isVisibleTo(encryption));
}

}  // namespace
}  // namespace svk
