// The result's way to the disk is shown as it goes: the flush before the rename counts its bytes
// piece by piece, so the progress of a large result moves through "Writing the result" instead of
// standing at the figure where the stage began and then jumping to the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobs/result_placement.h"
#include "platform/core/folders.h"
#include "tests/jobs/job_harness.h"
#include "tests/support/test_paths.h"

namespace svk {
namespace {

TEST(ResultPlacement, TheFlushOfALargeResultMovesThePositionPieceByPiece) {
    test::TempDir dir;
    const std::string target = dir.file("result");
    const std::string content = test::randomBytes(20 * 1024 * 1024 + 123, 7);
    for (bool replaces : {false, true}) {
        SCOPED_TRACE(replaces ? "replacing a file" : "a new file");
        if (replaces) test::writeBytes(target, "the old content");
        ReplacementTarget pinned;
        int cause = 0;
        ASSERT_TRUE(pinned.pin(target, cause)) << cause;
        ResultPlacement placement(pinned, target, dir.file("appdata"), JobKind::Encryption, -1);
        ASSERT_TRUE(placement.createTempFile());
        ASSERT_TRUE(writeAt(placement.tempFile, content.data(), content.size(), 0, cause)) << cause;

        std::int64_t stageSteps = -1;
        std::vector<std::int64_t> positions;
        ResultPlacement::Steps steps;
        steps.proceed = [] { return true; };
        steps.stage = [&](std::int64_t count) { stageSteps = count; };
        steps.position = [&](std::int64_t done, bool) { positions.push_back(done); };
        ASSERT_EQ(placement.place(steps), ResultPlacement::Step::Go);

        EXPECT_EQ(stageSteps, static_cast<std::int64_t>(content.size()));
        ASSERT_GE(positions.size(), 3u) << "a position per piece of the flush";
        for (std::size_t i = 1; i < positions.size(); ++i) EXPECT_LE(positions[i - 1], positions[i]);
        EXPECT_LT(positions.front(), stageSteps) << "the first piece is not the whole";
        EXPECT_EQ(positions.back(), stageSteps);
        EXPECT_TRUE(test::readFileBytes(target) == content);
        placement.discard();
    }
}

TEST(ResultPlacement, ACancelDuringTheFlushLeavesTheTargetAsItWas) {
    test::TempDir dir;
    const std::string target = dir.file("result");
    test::writeBytes(target, "the old content");
    ReplacementTarget pinned;
    int cause = 0;
    ASSERT_TRUE(pinned.pin(target, cause));
    ResultPlacement placement(pinned, target, dir.file("appdata"), JobKind::Encryption, -1);
    ASSERT_TRUE(placement.createTempFile());
    const std::string content(20 * 1024 * 1024, 'c');
    ASSERT_TRUE(writeAt(placement.tempFile, content.data(), content.size(), 0, cause));
    int asked = 0;
    ResultPlacement::Steps steps;
    steps.proceed = [&] { return ++asked < 2; };  // cancelled after the first piece
    steps.stage = [](std::int64_t) {};
    steps.position = [](std::int64_t, bool) {};
    EXPECT_EQ(placement.place(steps), ResultPlacement::Step::Stop);
    EXPECT_FALSE(placement.failed()) << "a cancel, not a failure";
    placement.discard();
    EXPECT_EQ(test::readFileBytes(target), "the old content");
    EXPECT_TRUE(test::tempFilesIn(dir.path()).empty());
}

}  // namespace
}  // namespace svk
