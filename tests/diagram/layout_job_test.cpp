/*
 * Checks LayoutJob, which runs LayOutBoxes away from the caller. A finished job, polled through
 * Done, must give the same places as a direct call and no error. Dropping a job must not wait for
 * its layout, and Running must return to zero once the abandoned layouts end.
 */
#include "diagram/layout_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tabellon::diagram {
namespace {

std::vector<BoxSize> Boxes(int count) {
    return std::vector<BoxSize>(static_cast<std::size_t>(count), BoxSize{120, 90});
}

std::vector<LayoutEdge> Chain(int count) {
    std::vector<LayoutEdge> edges;
    for (int i = 1; i < count; ++i) edges.push_back({static_cast<std::size_t>(i - 1), static_cast<std::size_t>(i)});
    return edges;
}

// Polls every 5 ms and gives up after 3000 polls, about 15 seconds.
bool WaitUntilDone(const LayoutJob& job) {
    for (int i = 0; i < 3000 && !job.Done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return job.Done();
}

TEST(DiagramLayoutJobTest, GivesWhatTheLayoutGivesOnTheCallersThread) {
    LayoutJob job(Boxes(30), Chain(30));
    ASSERT_TRUE(WaitUntilDone(job));
    const auto places = job.Places();
    ASSERT_TRUE(places.has_value());
    const auto direct = LayOutBoxes(Boxes(30), Chain(30));
    ASSERT_EQ(places->size(), direct.size());
    for (std::size_t i = 0; i < direct.size(); ++i) {
        EXPECT_DOUBLE_EQ((*places)[i].x, direct[i].x);
        EXPECT_DOUBLE_EQ((*places)[i].y, direct[i].y);
    }
    EXPECT_TRUE(job.Error().empty());
}

TEST(DiagramLayoutJobTest, AnAbandonedJobNeitherBlocksNorDisturbsTheNextOne) {
    const auto started = std::chrono::steady_clock::now();
    // Each job is destroyed at the end of its own loop statement, right after it starts its
    // 300-box layout.
    for (int i = 0; i < 3; ++i) LayoutJob abandoned(Boxes(300), Chain(300));
    // Dropping the jobs did not wait for their layouts.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    LayoutJob next(Boxes(5), Chain(5));
    ASSERT_TRUE(WaitUntilDone(next));
    EXPECT_EQ(next.Places()->size(), 5u);
    // Abandoned layouts may still be running here, so the test waits for them before expecting
    // zero.
    for (int i = 0; i < 3000 && LayoutJob::Running() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(LayoutJob::Running(), 0);
}

}  // namespace
}  // namespace tabellon::diagram
