// The Qt side of a file job, with a real application object: the job's news arrive as posted
// window messages, and a user-interface thread that waits for a job keeps serving the message
// boxes the job's worker waits for.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "cipher/encrypted_text.h"
#include "dialogs/box_message_seam.h"
#include "dialogs/box_text_area.h"
#include "dialogs/message_box.h"
#include "jobs/encryption_thread.h"
#include "pages/job_events.h"
#include "resources/window_messages.h"
#include "tests/support/qt_waiting.h"
#include "tests/support/recording_seam.h"
#include "tests/support/test_paths.h"
#include "tests/support/waiting.h"
#include "ui/window_message_event.h"

namespace svk {
namespace {

// Stands for a progress window: records the window messages it receives, in order.
class MessageLog : public QObject {
public:
    bool event(QEvent* event) override {
        if (const ui::WindowMessageEvent* message = ui::asWindowMessage(event)) {
            received.emplace_back(message->number(), message->wParam());
            if (onMessage) onMessage(message->number());
            return true;
        }
        return QObject::event(event);
    }
    bool has(int number) const {
        for (const auto& m : received)
            if (m.first == number) return true;
        return false;
    }

    std::vector<std::pair<int, intptr_t>> received;
    std::function<void(int)> onMessage;
};

// Ends the process with a message if the scope is not left in time: a deadlock would otherwise
// hang the test until the test runner's own limit.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              const auto deadline = std::chrono::steady_clock::now() + limit;
              while (!disarmed_.load()) {
                  if (std::chrono::steady_clock::now() > deadline) {
                      std::fputs("deadlock: the user-interface thread never came back\n", stderr);
                      std::abort();
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~Watchdog() {
        disarmed_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> disarmed_{false};
    std::thread thread_;
};

class JobEvents : public ::testing::Test {
protected:
    // A pre-checked encryption of a file of `size` bytes onto itself, ready for a job.
    void prepare(std::size_t size) {
        source_ = dir_.file("document");
        std::ofstream(source_, std::ios::binary) << std::string(size, 'p');
        FileCheck check;
        job_ = PrecheckFileJob(source_, source_, check);
        ASSERT_TRUE(job_);
        job_->headerText = BuildEncryptedHeader(cipher_, "pw", 1);
    }
    std::unique_ptr<CEncryptionThread> makeJob() {
        return std::make_unique<CEncryptionThread>(std::move(*job_), cipher_, 1, observer_, dir_.file("appdata"),
                                                   &waiter_, &flags_);
    }

    test::TempDir dir_;
    std::string source_;
    std::optional<FileJob> job_;
    JobRunningFlags flags_;
    CCipher cipher_;
    MessageLog window_;
    PostedJobObserver observer_{&window_};
    ServingJobWaiter waiter_;
};

TEST_F(JobEvents, TheEndArrivesAsAPostedMessageAndTheWindowCollectsTheJobThere) {
    test::RecordingSeam seam;
    prepare(3 * 512 * 1024 + 17);
    auto job = makeJob();
    int runningWhenEnded = -1;
    window_.onMessage = [&](int number) {
        if (number != WM_JOB_ENDED) return;
        runningWhenEnded = flags_.encryptionRunning.load();
        job->wait();  // the job thread has done its work: collecting it does not block
    };
    ASSERT_TRUE(job->start());
    EXPECT_EQ(flags_.encryptionRunning.load(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return window_.has(WM_JOB_ENDED); }, 30000));
    EXPECT_EQ(window_.received,
              (std::vector<std::pair<int, intptr_t>>{{WM_ENCRYPTION_STARTED, 0},
                                                     {WM_JOB_ENDED, static_cast<intptr_t>(JobOutcome::Completed)}}));
    EXPECT_EQ(runningWhenEnded, 1) << "the flag is the window's to clear";
    EXPECT_EQ(flags_.encryptionRunning.load(), 0);
    EXPECT_EQ(seam.texts(), std::vector<std::string>{"Encryption is completed."});
    // The whole job ran to its end, the result written last.
    EXPECT_EQ(observer_.progress().done, kJobProgressScale);
    EXPECT_EQ(observer_.progress().stage, JobStage::WritingResult);
}

// The message seam of the desktop program, noting when a worker has entered it.
class EnteredSeam : public MessageSeam {
public:
    EnteredSeam() : previous_(installMessageSeam(this)) {}
    ~EnteredSeam() override { installMessageSeam(previous_); }
    void showMessage(const std::string& caption, const std::string& groupTitle, const std::string& text,
                     int icon) override {
        entered = true;
        boxes_.showMessage(caption, groupTitle, text, icon);
    }
    bool askYesNo(const std::string& caption, const std::string& groupTitle, const std::string& text,
                  int icon) override {
        entered = true;
        return boxes_.askYesNo(caption, groupTitle, text, icon);
    }
    std::atomic<bool> entered{false};

private:
    ui::BoxMessageSeam boxes_;
    MessageSeam* previous_;
};

TEST_F(JobEvents, DestroyingAJobWhoseWorkerWaitsForItsMessageBoxDoesNotDeadlock) {
    EnteredSeam seam;
    prepare(100);
    auto job = makeJob();
    ASSERT_TRUE(job->start());
    // The job ends with "Encryption is completed.", shown on this thread: wait, without running
    // the event loop, until its worker is inside that call and so waits for this thread.
    ASSERT_TRUE(test::eventually([&] { return seam.entered.load(); }, std::chrono::seconds(30)));
    QString shown;
    test::whenModalOpens<ui::CMessageBox>([&](ui::CMessageBox* box) {
        shown = box->textArea()->text();
        box->done(ui::kBoxResultOk);
    });
    {
        Watchdog watchdog(std::chrono::seconds(30));
        job.reset();  // cancels and waits, serving the box
    }
    EXPECT_EQ(shown, "Encryption is completed.");
    EXPECT_EQ(flags_.encryptionRunning.load(), 0);
    EXPECT_NE(test::readFileBytes(source_), std::string(100, 'p')) << "the job had completed";
    // Its end was posted to the window, which never had to wait for it.
    QCoreApplication::sendPostedEvents(&window_);
    EXPECT_TRUE(window_.has(WM_JOB_ENDED));
}

}  // namespace
}  // namespace svk
