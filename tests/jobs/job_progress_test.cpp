// How far a whole file job is: the line under the bar, the weights of the stages, and real jobs
// of both formats, paused and resumed in the middle, whose figure never goes back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "cipher/modern_header.h"
#include "jobs/block_workers.h"
#include "jobs/job_progress.h"
#include "tests/jobs/job_harness.h"
#include "tests/support/test_paths.h"
#include "tests/support/waiting.h"

namespace svk {
namespace {

using namespace std::chrono_literals;

// Builds a progress report with only the fields the line and meter tests vary; every other field
// keeps its default, so each case below differs from the others only in what it names.
JobProgress at(JobKind kind, JobStage stage, std::int32_t pass, std::int32_t passes, std::int32_t done) {
    JobProgress p;
    p.kind = kind;
    p.stage = stage;
    p.pass = pass;
    p.passes = passes;
    p.done = done;
    return p;
}

// The percentage is the done figure over kJobProgressScale, rounded down. For example, 3712 gives
// 37 % and 9090 gives 90 %. The pass is named only when there is more than one pass.
TEST(JobProgressLine, SaysTheStageAndTheWholeJobsPercentage) {
    using enum JobStage;
    const JobKind E = JobKind::Encryption;
    const JobKind D = JobKind::Decryption;
    struct Case {
        JobProgress progress;
        const char* line;
    } cases[] = {
        {at(E, Starting, 0, 1, 0), "Starting \u2014 0 %"},
        {at(E, PreparingKey, 0, 1, 0), "Preparing the key \u2014 0 %"},
        {at(E, Passes, 2, 10, 3712), "Encrypting, pass 2 of 10 \u2014 37 %"},
        {at(D, Passes, 10, 10, 9090), "Decrypting, pass 10 of 10 \u2014 90 %"},
        // One pass, or the modern format: no pass to count.
        {at(E, Passes, 1, 1, 1250), "Encrypting \u2014 12 %"},
        {at(D, Passes, 1, 1, 0), "Decrypting \u2014 0 %"},
        {at(D, WritingResult, 0, 3, 9560), "Writing the result \u2014 95 %"},
        // Rounded down: 100 % only once everything is done.
        {at(E, WritingResult, 0, 1, kJobProgressScale - 1), "Writing the result \u2014 99 %"},
        {at(E, WritingResult, 0, 1, kJobProgressScale), "Writing the result \u2014 100 %"},
    };
    for (const Case& c : cases) EXPECT_EQ(describeProgress(c.progress), c.line);
}

// Each stage weighs the bytes it processes; a stage starts where the one before it ended.
TEST(JobProgressMeter, WeighsTheStagesByTheirBytes) {
    struct Step {
        JobStage stage;
        std::int32_t pass;
        // total 0 marks a step that reads the meter at the stage's start instead of advancing it.
        std::int64_t done, total;  // of the stage's steps; total 0: the stage's start
        std::int32_t figure;
    };
    struct Case {
        const char* name;
        std::int64_t keyBytes;
        std::int32_t passes;
        std::int64_t passBytes, resultBytes;
        // keyBytes, passes times passBytes, and resultBytes are the weights. With ten passes of
        // 1000 and a result of 1000 the job weighs 11000, so half of pass 1 is 500/11000 of 10000,
        // which rounds down to 454.
        std::vector<Step> steps;
    } cases[] = {
        {"ten passes and the result, each a tenth-and-one of the job",
         0, 10, 1000, 1000,
         {{JobStage::Passes, 1, 0, 0, 0},
          {JobStage::Passes, 1, 50, 100, 454},
          {JobStage::Passes, 2, 0, 0, 909},
          {JobStage::Passes, 10, 100, 100, 9090},
          {JobStage::WritingResult, 0, 0, 0, 9090},
          {JobStage::WritingResult, 0, 500, 1000, 9545},
          {JobStage::WritingResult, 0, 1000, 1000, kJobProgressScale}}},
        {"the modern format: the key, one pass, the result",
         2000, 1, 1000, 1000,
         {{JobStage::PreparingKey, 0, 0, 0, 0},
          {JobStage::PreparingKey, 0, 1, 1, 5000},
          {JobStage::Passes, 1, 3, 4, 6875},
          {JobStage::WritingResult, 0, 1, 1, kJobProgressScale}}},
        {"an empty file still goes through its stages",
         0, 1, 0, 0,
         {{JobStage::Passes, 1, 0, 0, 0},
          {JobStage::WritingResult, 0, 0, 0, 5000},
          {JobStage::WritingResult, 0, 1, 1, kJobProgressScale}}},
        {"the largest job stays in range",
         std::int64_t{1024} * 1024 * 1024 * 10, 10, 2'000'000'000, 2'000'000'000,
         {{JobStage::PreparingKey, 0, 1, 1, 3279},
          {JobStage::Passes, 10, 62'500'000, 62'500'000, 9389},
          {JobStage::WritingResult, 0, 1'999'999'999, 2'000'000'000, 9999}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobProgressMeter meter(JobKind::Decryption, c.keyBytes, c.passes, c.passBytes, c.resultBytes);
        for (const Step& s : c.steps) {
            // A stage is entered only when the stage or pass changes, because entering the current
            // stage again would not restart it.
            if (meter.current().stage != s.stage || meter.current().pass != s.pass) meter.enter(s.stage, s.pass);
            // A step with total 0 checks the figure the meter already holds after enter, without
            // reporting any steps.
            const JobProgress& p = s.total == 0 ? meter.current() : meter.advance(s.done, s.total);
            EXPECT_EQ(p.done, s.figure) << describeProgress(p);
            EXPECT_EQ(p.kind, JobKind::Decryption);
            // A job with no passes is still reported as having at least one.
            EXPECT_EQ(p.passes, std::max(c.passes, 1));
        }
    }
}

TEST(JobProgressMeter, NeverGoesBack) {
    // Three passes and a result of 1000 each weigh 4000, so every pass is worth 2500 of the scale.
    JobProgressMeter meter(JobKind::Encryption, 0, 3, 1000, 1000);
    meter.enter(JobStage::Passes, 2);
    // Pass 2 starts at 2500, and 80 of its 100 steps add 2000, giving 4500.
    EXPECT_EQ(meter.advance(80, 100).done, 4500);
    EXPECT_EQ(meter.advance(20, 100).done, 4500) << "a smaller count than before";
    // A count beyond the stage's steps is held at the stage's end, 5000, and does not run into the
    // result's share.
    EXPECT_EQ(meter.advance(500, 100).done, 5000) << "a count beyond the stage's steps";
    EXPECT_EQ(meter.enter(JobStage::Passes, 1).done, 5000) << "a stage entered again";
    EXPECT_EQ(meter.advance(-5, 100).done, 5000);
}

// Real jobs: paused when their second pass is under way, held a while as the Cancel question
// would hold them, resumed ("No"); the figure of every report goes forward only, through every
// stage in order, to 100 %.
TEST(JobProgressOfRealJobs, GoesForwardThroughEveryStageAcrossAPause) {
    test::TempDir dir;
    test::RecordingSeam seam;
    const std::string appData = dir.file("appdata");
    const std::string plain = test::randomBytes(6 * kChunkBytes + 1234, 31);
    // These are small modern parameters, so the key stage takes little time.
    const ModernParameters small{12, 1, 64, 1};
    // Passes applies to the compatible format only. The modern format always shows one pass.
    const int passes = 4;
    struct Case {
        const char* name;
        bool modern;
        bool decrypting;
    } cases[] = {
        {"compatible, encrypting", false, false},
        {"compatible, decrypting", false, true},
        {"modern, encrypting", true, false},
        {"modern, decrypting", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = dir.file("source");
        const std::string target = dir.file("target");
        test::writeBytes(source, plain);
        // A decrypting case first encrypts the source in place, so the run below decrypts a real
        // file of the same format.
        if (c.decrypting) {
            test::RecordingObserver before;
            const auto made = c.modern ? test::encryptModernFile(source, source, "pw", small, appData, before)
                                       : test::encryptFile(source, source, "pw", passes, false, appData, before);
            ASSERT_EQ(made.outcome, JobOutcome::Completed);
        }
        // The modern format has one pass: it is paused in that one.
        const std::int32_t pausedPass = c.modern ? 1 : 2;
        test::RecordingObserver observer;
        std::atomic<bool> paused{false};
        std::atomic<std::int32_t> figureAtPause{-1};
        observer.onProgress = [&](const JobProgress& p) {
            // The job pauses once, and only inside the chosen pass.
            if (paused.load() || p.stage != JobStage::Passes || p.pass != pausedPass) return;
            // A report still equal to the pass's starting figure is skipped, so the pause falls
            // strictly inside the pass and not at its boundary.
            if (p.done == observer.stageStarts().back().done) return;  // still at the pass's start
            figureAtPause.store(p.done);
            paused.store(true);
            observer.thread.load()->pause();
        };
        // The control waits until a worker is held, or the job has already ended, then holds the
        // job 50 ms before resuming it.
        auto control = [&](CFileJobThread& t) {
            ASSERT_TRUE(test::eventually([&] { return t.threadsHeld() > 0 || t.ended(); }));
            std::this_thread::sleep_for(50ms);
            t.resume();
        };
        // A modern decryption uses decryptFile like the compatible one, since decryption picks the
        // format from the file.
        const auto run = c.modern && !c.decrypting
                             ? test::encryptModernFile(source, target, "pw", small, appData, observer, control)
                         : c.decrypting ? test::decryptFile(source, target, "pw", appData, observer, control)
                                        : test::encryptFile(source, target, "pw", passes, false, appData, observer, control);
        ASSERT_EQ(run.outcome, JobOutcome::Completed);
        EXPECT_TRUE(paused.load()) << "the job was paused in its pass";
        std::vector<test::StageStart> stages;
        if (c.modern) {
            // A modern job's stages are the key, one pass and the result. A compatible job has
            // every pass in order, then the result.
            stages = {{JobStage::PreparingKey, 0}, {JobStage::Passes, 1}, {JobStage::WritingResult, 0}};
        } else {
            for (int pass = 1; pass <= passes; ++pass) stages.push_back({JobStage::Passes, pass});
            stages.push_back({JobStage::WritingResult, 0});
        }
        test::expectWholeJobProgress(observer, c.decrypting ? JobKind::Decryption : JobKind::Encryption, stages);
        // Each case's completion message is cleared so it cannot show up in the next case.
        seam.clear();
    }
}

}  // namespace
}  // namespace svk
