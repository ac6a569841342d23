/*
 * Drives a LogCheckScheduler without a tray, a clock or threads. ticks() plays the timer with a
 * given log length; a due check hands its capture to the ManualLogCheck, which holds it until the
 * test finishes it with a chosen result, and the scheduler then goes on to the pruning or ends the
 * check. RecordingEvents notes each callback with the state at that moment, so the cases can
 * compare order and state in one list.
 */
#include "support/TrayFixture.h"
#include "tray/LogCheckScheduler.h"

namespace {

using traytest::ManualLogCheck;

// Writes down what the scheduler tells the tray, with the state it is in at that moment.
class RecordingEvents : public tray::LogCheckEvents {
public:
    void checkStarting() override { note("starting"); }
    void captureEnded(const tray::LogCheckResult& result, bool pruning) override {
        note("capture " + std::to_string(result.error) + (pruning ? " prune" : " no prune"));
    }
    void pruneEnded(const tray::LogCheckResult& result) override {
        note("pruned " + std::to_string(result.error));
    }
    void checkDone() override { note("done"); }

    // Set by the fixture after construction, as the scheduler itself is built from these events.
    // note() reads through it, so it must be set before the first event.
    const tray::LogCheckScheduler* scheduler = nullptr;
    std::vector<std::string> events;

private:
    void note(const std::string& event) {
        events.push_back(event + " [" + scheduler->Status() + (scheduler->running() ? ", running]" : "]"));
    }
};

class Scheduler : public ::testing::Test {
protected:
    Scheduler() {
        settings.timer = 3;
        events.scheduler = &scheduler;
    }
    // Counts `n` ticks and asks for the check at each; answers at which ticks it was due.
    std::vector<int> ticks(int n, std::uintmax_t length) {
        // The numbers restart at 1 with each call, while the scheduler's own count runs on.
        std::vector<int> due;
        for (int i = 1; i <= n; ++i) {
            scheduler.countTick();
            if (scheduler.checkIfDue(length, settings))
                due.push_back(i);
        }
        return due;
    }
    tray::LogCheckResult failure(int error) {
        tray::LogCheckResult result;
        result.error = error;
        return result;
    }

    tray::Snapshot settings;
    ManualLogCheck runner;
    RecordingEvents events;
    tray::LogCheckScheduler scheduler{runner, events};
};

TEST_F(Scheduler, DueEveryTimerTicksStartingOnlyWhenTheLengthChanged) {
    EXPECT_EQ(ticks(4, 100), std::vector<int>{3});
    EXPECT_EQ(runner.started, std::vector<std::string>{"capture"});
    runner.finishBoth();
    EXPECT_EQ(scheduler.LastLogLength(), 100u);
    // Tick 4 above already counted 1 towards the next check, so the third tick falls on 2 and then
    // on 5.
    EXPECT_EQ(ticks(6, 100), (std::vector<int>{2, 5})); // the same length: due, nothing started
    EXPECT_EQ(runner.started.size(), 2u);
    ticks(3, 120);
    EXPECT_EQ(runner.waiting, "capture");
}

TEST_F(Scheduler, CaptureThenPruneOneCheckAtATime) {
    ticks(3, 100);
    EXPECT_TRUE(scheduler.running());
    EXPECT_EQ(ticks(10, 200), std::vector<int>{}); // no second check while one runs
    EXPECT_EQ(scheduler.TickCount(), 10);
    runner.finish();
    EXPECT_EQ(runner.waiting, "prune");
    runner.finish();
    EXPECT_EQ(events.events,
              (std::vector<std::string>{"starting [Working, running]", "capture 0 prune [Working, running]",
                                        "pruned 0 [Working, running]", "done []"}));
    // The check overdue meanwhile follows at the next tick, with the length it sees then.
    EXPECT_EQ(ticks(1, 200), std::vector<int>{1});
    runner.finishBoth();
    EXPECT_EQ(scheduler.LastLogLength(), 200u);
}

TEST_F(Scheduler, FailedCaptureIsPrunedAnywayAndCapturedAgainNextTime) {
    ticks(3, 100);
    runner.finish(failure(5));
    EXPECT_EQ(scheduler.Status(), "Error");
    EXPECT_EQ(ticks(5, 100), std::vector<int>{}); // "Error" still runs the pruning
    runner.finish();
    EXPECT_EQ(events.events,
              (std::vector<std::string>{"starting [Working, running]", "capture 5 prune [Error, running]",
                                        "pruned 0 [Error, running]", "done []"}));
    EXPECT_EQ(scheduler.LastLogLength(), 0u);
    // The remembered length is still 0, so the unchanged 100 counts as new. The five ticks above
    // were counted too, and the check is due at the first of these.
    ticks(3, 100);
    EXPECT_EQ(runner.waiting, "capture");
}

TEST_F(Scheduler, CaptureThatFoundTheStoreInUseLeavesThePruningToTheNextCheck) {
    ticks(3, 100);
    runner.finish(failure(sessionstore::StoreInUse));
    EXPECT_FALSE(runner.waiting);
    EXPECT_EQ(runner.started, std::vector<std::string>{"capture"});
    EXPECT_EQ(events.events[1], "capture 55 no prune [Error, running]");
    // The pruning is reported as ended without an error although it was never started, so
    // pruneEnded follows captureEnded here too.
    EXPECT_EQ(events.events[2], "pruned 0 [Error, running]");
    EXPECT_FALSE(scheduler.running());
    EXPECT_EQ(scheduler.LastLogLength(), 0u);
}

} // namespace
