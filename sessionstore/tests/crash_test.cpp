#include "support/store_fixture.h"

#include "winglue/RuntimeError.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using winglue::WriteStep;

namespace {

// Stops the writer at its n-th step (counted from 0): by failing, or by killing the process.
class StopAt : public winglue::WriteSteps {
public:
    enum class How { Count, Fail, Kill };
    StopAt(How how, int at) : m_how(how), m_at(at) {}
    void reached(WriteStep step) override {
        steps.push_back(step);
        if (int(steps.size()) - 1 != m_at)
            return;
        if (m_how == How::Kill)
            ::raise(SIGKILL);
        if (m_how == How::Fail)
            throw winglue::RuntimeError(61, "Disk full: cannot write the session store");
    }
    std::vector<WriteStep> steps;

private:
    How m_how;
    int m_at;
};

// A store big enough to be written in several pieces, and a log with new lines for it.
struct Scenario {
    std::string name;
    std::function<void(StoreFixture&)> prepare;
    std::function<sessionstore::LogCheckResult(StoreFixture&)> run;
};

std::string manyLines(int month, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "%02d-%02d-2000 %02d:%02d:%02d.00 - Hanging up the modem. %d\r\n",
                      month, 1 + i / 86400 % 28, i / 3600 % 24, i / 60 % 60, i % 60, i);
        text += line;
    }
    return text;
}

std::vector<Scenario> scenarios() {
    return {
        {"capture",
         [](StoreFixture& f) {
             f.writeStore(manyLines(8, 3000));
             f.writeLog(manyLines(9, 2000));
         },
         [](StoreFixture& f) { return f.capture(); }},
        {"pruning",
         [](StoreFixture& f) {
             f.clock.set({logformat::makeDate(2000, 11, 15), logformat::makeTime(12, 0, 0)});
             f.settings.keepLast = "2";
             f.writeStore(manyLines(8, 2000) + manyLines(9, 3000));
         },
         [](StoreFixture& f) { return f.prune(); }},
    };
}

// The content the writer replaces the store with, and the steps it takes on the way.
std::pair<std::string, std::vector<WriteStep>> normalRun(const Scenario& scenario) {
    StoreFixture f;
    scenario.prepare(f);
    StopAt counter(StopAt::How::Count, -1);
    f.sessionStore.setWriteSteps(&counter);
    scenario.run(f);
    return {f.store(), counter.steps};
}

} // namespace

// A writer that fails at any step leaves the old store whole (or the new one, once it is in
// place) and no temporary file behind.
TEST(StoreWriter, FailureAtAnyStepLosesNoLine) {
    for (const Scenario& scenario : scenarios()) {
        auto [after, steps] = normalRun(scenario);
        ASSERT_GE(std::count(steps.begin(), steps.end(), WriteStep::WroteChunk), 3) << scenario.name;
        for (int at = 0; at < int(steps.size()); ++at) {
            StoreFixture f;
            scenario.prepare(f);
            std::string before = f.store();
            ASSERT_NE(before, after);
            StopAt stop(StopAt::How::Fail, at);
            f.sessionStore.setWriteSteps(&stop);
            scenario.run(f);
            bool renamed = steps[std::size_t(at)] == WriteStep::Renamed;
            EXPECT_TRUE(f.store() == (renamed ? after : before)) << scenario.name << ", step " << at;
            EXPECT_TRUE(f.strayFiles().empty()) << scenario.name << ", step " << at;
        }
    }
}

TEST(StoreWriter, FailedCaptureIsReportedAndRetried) {
    const Scenario scenario = scenarios()[0];
    auto [after, steps] = normalRun(scenario);
    StoreFixture f;
    scenario.prepare(f);
    StopAt stop(StopAt::How::Fail, 1);
    f.sessionStore.setWriteSteps(&stop);
    sessionstore::LogCheckResult failed = scenario.run(f);
    EXPECT_EQ(failed.error, 61);
    EXPECT_EQ(failed.description, "Disk full: cannot write the session store");

    f.sessionStore.setWriteSteps(nullptr);
    EXPECT_TRUE(scenario.run(f).ok());
    EXPECT_TRUE(f.store() == after);
}

// The process is killed at each step of the writer: the store it leaves holds the old content
// or the new, never a part, and the next run completes it.
TEST(StoreWriter, KillAtAnyStepLosesNoLine) {
    for (const Scenario& scenario : scenarios()) {
        auto [after, steps] = normalRun(scenario);
        for (int at = 0; at < int(steps.size()); ++at) {
            StoreFixture f;
            scenario.prepare(f);
            std::string before = f.store();
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                StopAt stop(StopAt::How::Kill, at);
                f.sessionStore.setWriteSteps(&stop);
                scenario.run(f);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << scenario.name << ", step " << at;
            bool renamed = steps[std::size_t(at)] == WriteStep::Renamed;
            EXPECT_TRUE(f.store() == (renamed ? after : before)) << scenario.name << ", step " << at;

            scenario.run(f);
            EXPECT_TRUE(f.store() == after) << scenario.name << ", step " << at;
        }
    }
}
