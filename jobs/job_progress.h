#pragma once
// How far a whole file job is, computed once here so that the progress window and the
// command-line companion show the same figure and the same words.
//
// A job runs through stages: the key of the modern format is derived, the passes run (one for
// the modern format, one to ten for the compatible one), the result is written and put in place.
// Each stage weighs the bytes it processes (the key derivation the memory it fills, times its
// passes), so the figure moves about as time does, from 0 to kJobProgressScale over the whole
// job, and never backwards: a stage starts where the one before ended.
#include <cstdint>
#include <string>

namespace svk {

enum class JobKind { Encryption, Decryption };

enum class JobStage {
    Starting,       // the temporary file is being made
    PreparingKey,   // the modern format's key derivation
    Passes,         // encrypting or decrypting the data
    WritingResult,  // the result goes to the disk and into the target's place
};

// The whole job's figure runs from 0 to this (a hundredth of a percent).
inline constexpr std::int32_t kJobProgressScale = 10000;

struct JobProgress {
    JobKind kind = JobKind::Encryption;
    JobStage stage = JobStage::Starting;
    std::int32_t pass = 0;    // 1 for the first pass, during the passes
    std::int32_t passes = 0;  // shown as "pass i of n" when more than one
    std::int32_t done = 0;    // 0 to kJobProgressScale, never decreasing during a job

    // Whole percent, rounded down: 100 only once the job's work is all done.
    std::int32_t percent() const;

    bool operator==(const JobProgress&) const = default;
};

// The line under the progress bar: "Encrypting, pass 2 of 10 — 37 %", "Writing the result — 95 %"
// (UTF-8).
std::string describeProgress(const JobProgress& progress);

// Turns a job's position in its stages into the whole-job figure. Used by the job's own thread.
class JobProgressMeter {
public:
    // A job of `kind` with `passes` passes over `passBytes` each, a result of `resultBytes`, and
    // before them a key derivation of `keyBytes` (0: none).
    JobProgressMeter(JobKind kind, std::int64_t keyBytes, std::int32_t passes, std::int64_t passBytes,
                     std::int64_t resultBytes);

    // A stage begins (`pass` counts from 1 during the passes); the figure is where it starts.
    const JobProgress& enter(JobStage stage, std::int32_t pass = 0);
    // `done` of the stage's `total` steps are done.
    const JobProgress& advance(std::int64_t done, std::int64_t total);
    const JobProgress& current() const { return progress_; }

private:
    // Weight of the stages before the current one, and of the current one.
    std::int64_t weightBefore() const;
    std::int64_t stageWeight() const;
    void setDone(std::int64_t weight);

    std::int64_t keyWeight_;
    std::int32_t passCount_;
    std::int64_t passWeight_;
    std::int64_t resultWeight_;
    std::int64_t totalWeight_;
    JobProgress progress_;
};

}  // namespace svk
