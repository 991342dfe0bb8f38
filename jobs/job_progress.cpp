#include "jobs/job_progress.h"

#include <algorithm>

namespace svk {

namespace {

// Even an empty file's stages take a moment each: none weighs nothing, so the bar still moves
// through them in order.
std::int64_t weightOf(std::int64_t bytes) { return std::max<std::int64_t>(bytes, 1); }

const char* verbOf(JobKind kind) { return kind == JobKind::Encryption ? "Encrypting" : "Decrypting"; }

}  // namespace

std::int32_t JobProgress::percent() const {
    return std::clamp<std::int32_t>(done, 0, kJobProgressScale) * 100 / kJobProgressScale;
}

std::string describeProgress(const JobProgress& progress) {
    std::string what;
    switch (progress.stage) {
    case JobStage::Starting:
        what = "Starting";
        break;
    case JobStage::PreparingKey:
        what = "Preparing the key";
        break;
    case JobStage::Passes:
        what = verbOf(progress.kind);
        if (progress.passes > 1)
            what += ", pass " + std::to_string(progress.pass) + " of " + std::to_string(progress.passes);
        break;
    case JobStage::WritingResult:
        what = "Writing the result";
        break;
    }
    return what + " \u2014 " + std::to_string(progress.percent()) + " %";
}

JobProgressMeter::JobProgressMeter(JobKind kind, std::int64_t keyBytes, std::int32_t passes, std::int64_t passBytes,
                                   std::int64_t resultBytes)
    : keyWeight_(keyBytes > 0 ? keyBytes : 0),
      passCount_(std::max<std::int32_t>(passes, 1)),
      passWeight_(weightOf(passBytes)),
      resultWeight_(weightOf(resultBytes)) {
    totalWeight_ = keyWeight_ + passCount_ * passWeight_ + resultWeight_;
    progress_.kind = kind;
    progress_.passes = passCount_;
}

const JobProgress& JobProgressMeter::enter(JobStage stage, std::int32_t pass) {
    progress_.stage = stage;
    progress_.pass = stage == JobStage::Passes ? std::clamp<std::int32_t>(pass, 1, passCount_) : 0;
    setDone(weightBefore());
    return progress_;
}

const JobProgress& JobProgressMeter::advance(std::int64_t done, std::int64_t total) {
    if (total <= 0) return progress_;
    done = std::clamp<std::int64_t>(done, 0, total);
    // The product stays far inside 64 bits: a stage weighs at most a few tens of gigabytes and
    // counts at most a few hundred million steps.
    const auto within = static_cast<std::int64_t>(static_cast<long double>(stageWeight()) * done / total);
    setDone(weightBefore() + within);
    return progress_;
}

std::int64_t JobProgressMeter::weightBefore() const {
    switch (progress_.stage) {
    case JobStage::Starting:
    case JobStage::PreparingKey:
        return 0;
    case JobStage::Passes:
        return keyWeight_ + (progress_.pass - 1) * passWeight_;
    case JobStage::WritingResult:
        return keyWeight_ + passCount_ * passWeight_;
    }
    return 0;
}

std::int64_t JobProgressMeter::stageWeight() const {
    switch (progress_.stage) {
    case JobStage::Starting:
        return 0;
    case JobStage::PreparingKey:
        return keyWeight_;
    case JobStage::Passes:
        return passWeight_;
    case JobStage::WritingResult:
        return resultWeight_;
    }
    return 0;
}

void JobProgressMeter::setDone(std::int64_t weight) {
    const auto figure = static_cast<std::int32_t>(static_cast<long double>(weight) * kJobProgressScale / totalWeight_);
    // A stage never starts before the point the last one reached, whatever order a job takes.
    progress_.done = std::max(progress_.done, std::clamp<std::int32_t>(figure, 0, kJobProgressScale));
}

}  // namespace svk
