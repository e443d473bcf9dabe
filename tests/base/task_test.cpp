/*
 * Checks the scheduler that runs engine jobs on stacks of their own, switched by timer slices,
 * together with the scopes in which raises and cancels land. A test starts a job, may attach a
 * cleanup that records its end code, then ticks the scheduler as the host's timer would and looks
 * at what the job left in local variables. Those locals are captured by reference, so a job has to
 * end before its test returns. Counters of live objects and of heap use show whether unwinding ran
 * the destructors.
 */
#include "base/task.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "base/engine_state.h"
#include "base/fault_injection.h"
#include "base/heap.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "port/porting.h"
#include "support/engine_job.h"

namespace kx {
namespace {

// The order matters: the heap has to exist before the scheduler starts, and the scheduler stops
// before the heap is destroyed, because jobs hold blocks from it.
class TaskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CreateEngineHeap(60u << 20));
        ResetEngineState();
        scheduler().start();
    }
    void TearDown() override {
        scheduler().stop();
        ClearFaults();
        DestroyEngineHeap();
    }
    static TaskScheduler& scheduler() { return GetTaskScheduler(); }
    static void Start(TaskId id, std::function<void()> body) {
        // Only registers the job; its body first runs in a later tick. That gap lets a test attach
        // a cleanup or cancel the job beforehand.
        ASSERT_TRUE(scheduler().startJob(id, std::make_unique<test::FunctionTask>(id, std::move(body))));
    }
    // Ticks the timer until every job has ended, as the host would.
    static void RunUntilIdle() {
        // The limit on ticks ends the loop even when a job is blocked and can never finish, which
        // the event test relies on.
        for (int tick = 0; tick < 10'000 && AnyActive(); ++tick)
            scheduler().runBackgroundTasks(TickSlice(0, false, false));
    }
    static bool AnyActive() {
        for (TaskId id : {TaskId::Request, TaskId::Background, TaskId::Worker})
            if (scheduler().isTaskActive(id)) return true;
        return false;
    }
};

// Records the code with which a job's body ended.
struct RecordCode : TaskCleanup {
    explicit RecordCode(int& code) : code(code) {}
    void taskEnded(int ended) override { code = ended; }
    int& code;
};

void RecordEndOf(TaskId id, int& code) {
    // To be called after Start and before the job has ended, because the task exists only in
    // between.
    GetTaskScheduler().task(id)->setCleanup(std::make_unique<RecordCode>(code));
}

// Counts the destructors that a raise must run on its way out.
struct Tracked {
    // The block is allocated before the count goes up, so an allocation that raises here leaves
    // the count right. A skipped destructor shows twice, in the count and in the heap use.
    explicit Tracked(int& live) : live(live), block(MemAlloc(48)) { ++live; }
    ~Tracked() {
        --live;
        MemFree(block);
    }
    int& live;
    void* block;
};

// Three endless-looking jobs can all finish only if the timer takes turns between them.
TEST_F(TaskTest, ThreeTasksInterleaveOnTimerSlices) {
    constexpr int kStretchesWanted = 3;
    constexpr uint32_t kGiveUpMicros = 5'000'000;  // only a scheduler that never slices gets here
    std::vector<int> order;
    std::vector<int> stretches(3);
    int finished = 0;
    for (TaskId id : {TaskId::Request, TaskId::Background, TaskId::Worker}) {
        Start(id, [&order, &stretches, &finished, id] {
            const int self = static_cast<int>(id);
            const uint32_t start = BGetTickCount();
            // Each job works until the timer has taken it off and brought it back a few times,
            // however long a loaded machine makes a slice.
            while (stretches[self] < kStretchesWanted && BGetTickCount() - start < kGiveUpMicros) {
                // If the last entry is another job's, this one was switched out and has just come
                // back, which counts as a new stretch. An order of 0, 1, 2, 0 gives job 0 two
                // stretches and the others one.
                if (order.empty() || order.back() != self) {
                    order.push_back(self);
                    ++stretches[self];
                }
                YieldPoint();
            }
            ++finished;
        });
    }
    EXPECT_TRUE(order.empty()) << "a started job waits for the timer";
    RunUntilIdle();
    EXPECT_EQ(finished, 3);
    for (int id = 0; id < 3; ++id)
        EXPECT_GE(stretches[id], kStretchesWanted) << "job " << id << " ran without a break";
}

// A job's body runs inside its task's own outermost scope, so the two scopes below are
// the second and third: an engine exception and the cancels of reasons 1 and 3 skip both.
TEST_F(TaskTest, ExhaustedHeapThreeScopesDeepLandsInTheOutermostScope) {
    // Taken before the job is started, so its own bookkeeping has to be returned as well.
    const size_t usedBefore = GetHeapUsed();
    int live = 0;
    std::vector<std::string> handled;
    // A value that no job here ends with, so a cleanup that never ran is noticed.
    int endCode = -100;
    Start(TaskId::Worker, [&] {
        Tracked a(live);
        zem_try(
            [&] {
                Tracked b(live);
                zem_try(
                    [&] {
                        Tracked c(live);
                        Vector<int> numbers(100, 7);
                        // Arms the very next allocation, so the failure comes with three tracked
                        // objects and a filled vector alive on the stack.
                        FailAllocationAt(1);
                        MemAlloc(64);
                        handled.push_back("not reached");
                    },
                    [&](int) { handled.push_back("innermost"); });
            },
            [&](int) { handled.push_back("middle"); });
        handled.push_back("not reached either");
    });
    RecordEndOf(TaskId::Worker, endCode);
    RunUntilIdle();
    EXPECT_EQ(handled, std::vector<std::string>{});
    EXPECT_EQ(endCode, kEngineExceptionCode);
    EXPECT_EQ(live, 0) << "every destructor ran";
    // The failed allocation also leaves its code in the engine state, where the host can find it
    // after the job has gone.
    EXPECT_EQ(GetEngineState().lastError, -1);
    EXPECT_EQ(GetHeapUsed(), usedBefore) << "nothing leaked";
}

TEST_F(TaskTest, CancelsLandWhereTheirReasonSays) {
    const struct {
        CancelReason reason;
        std::vector<std::string> handlers;
        int endCode;
    } cases[] = {
        // The innermost handler takes it; the code then travels out without a jump.
        {CancelReason::Superseded, {"innermost 2", "after the scopes"}, 2},
        {CancelReason::Close, {}, 3},
        {CancelReason::Exception, {}, 1},
    };
    for (const auto& [reason, expected, expectedEnd] : cases) {
        int live = 0;
        int endCode = -100;
        std::vector<std::string> handled;
        Start(TaskId::Worker, [&] {
            Tracked a(live);
            zem_try(
                [&] {
                    Tracked b(live);
                    zem_try(
                        [&] {
                            Tracked c(live);
                            // The third yield from here raises the cancel; the loop has no other
                            // way out.
                            CancelAtYield(3, static_cast<int>(reason));
                            for (;;)
                                YieldPoint();
                        },
                        [&](int code) { handled.push_back("innermost " + std::to_string(code)); });
                },
                [&](int code) { handled.push_back("middle " + std::to_string(code)); });
            // Reached only when the innermost handler took the cancel. The job then returns
            // normally and still ends with code 2.
            handled.push_back("after the scopes");
        });
        RecordEndOf(TaskId::Worker, endCode);
        RunUntilIdle();
        EXPECT_EQ(handled, expected) << static_cast<int>(reason);
        EXPECT_EQ(endCode, expectedEnd) << static_cast<int>(reason);
        EXPECT_EQ(live, 0) << static_cast<int>(reason);
    }
}

// The job's objects live on its stack, so ending it from outside has to run their destructors
// before the stack is given up.
TEST_F(TaskTest, EndingARunningJobUnwindsItBeforeItsStackGoes) {
    int live = 0;
    int cleanupCode = -100;
    Start(TaskId::Background, [&] {
        Tracked held(live);
        for (;;)
            YieldPoint();
    });
    RecordEndOf(TaskId::Background, cleanupCode);
    // One slice lets the job create its object and stop inside the loop; without it there would be
    // nothing to unwind.
    scheduler().runBackgroundTasks(5);
    EXPECT_EQ(live, 1);
    EXPECT_EQ(scheduler().endTaskById(TaskId::Background, CancelReason::Superseded), 1);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(cleanupCode, 2);
    EXPECT_EQ(scheduler().task(TaskId::Background), nullptr);
    // The result tells whether there was a job to end: 1 the first time, 0 now that it is gone.
    EXPECT_EQ(scheduler().endTaskById(TaskId::Background, CancelReason::Superseded), 0);
}

TEST_F(TaskTest, ResultsReachTheHostOnTheMainTask) {
    std::vector<bool> onMain;
    Start(TaskId::Worker, [&] {
        for (int i = 0; i < 3; ++i)
            scheduler().runOnMainTask([&] { onMain.push_back(scheduler().onMainTask()); });
    });
    RunUntilIdle();
    EXPECT_EQ(onMain, std::vector<bool>(3, true));
}

TEST_F(TaskTest, TheMainTaskLandsAtItsApiCatchPoint) {
    int live = 0;
    bool handlerRan = false;
    // Outside any job there is no outermost job scope; the API catch point takes that part, and
    // the handler in between is skipped in the same way.
    const int code = CatchApiCall([&] {
        zem_try(
            [&] {
                Tracked a(live);
                ThrowException();
            },
            [&](int) { handlerRan = true; });
    });
    EXPECT_EQ(code, kCatchPointCode);
    EXPECT_FALSE(handlerRan);
    EXPECT_EQ(live, 0);
    EXPECT_TRUE(RunNonCancellable([] {}));
    // A raise inside comes back as false instead of travelling on, and its code stays in
    // lastError.
    EXPECT_FALSE(RunNonCancellable([] { RaiseError(-5); }));
    EXPECT_EQ(GetEngineState().lastError, -5);
}

TEST_F(TaskTest, InitialisationLandsInItsOwnCatchPoint) {
    // Initialisation happens before the scheduler runs, so the catch point has to work without it.
    // It is started again afterwards because TearDown stops it.
    scheduler().stop();
    EXPECT_EQ(CatchInitialisation([] { ThrowException(); }), kCatchPointCode);
    EXPECT_FALSE(scheduler().finalisePending);
    scheduler().start();
}

TEST_F(TaskTest, DeepRecursionFitsTheTaskStack) {
    std::function<int(int)> descend = [&](int depth) {
        // Volatile keeps the compiler from dropping the frame. With 2,001 calls of at least 1 KB
        // each, the job uses more than 2,049,000 bytes of stack.
        volatile char frame[1024];
        frame[0] = static_cast<char>(depth);
        return depth == 0 ? frame[0] : descend(depth - 1) + 1;
    };
    int reached = 0;
    Start(TaskId::Worker, [&] { reached = descend(2'000); });
    RunUntilIdle();
    EXPECT_EQ(reached, 2'000);
}

// Fills one kilobyte per frame down to `depth` frames; at the bottom, `bottom` runs.
int Descend(int depth, const std::function<void()>& bottom) {
    volatile char frame[1024];
    // Writes the whole frame, so each part of the stack is really touched and not merely reserved.
    for (volatile char& c : frame)
        c = static_cast<char>(depth);
    if (depth == 0) {
        bottom();
        return frame[0];
    }
    // All bytes of a frame are equal, so the difference is 0 and each level adds 1: the result is
    // the starting depth. Reading the frame after the call keeps it alive and prevents a tail call
    // from reusing it.
    return Descend(depth - 1, bottom) + frame[1023] - frame[0] + 1;
}

// Jobs that follow one another run on one stack. Each may use all of it, whether the job before
// it returned from its deepest frames or was cancelled in them.
TEST_F(TaskTest, JobsOneAfterAnotherShareAStackThatEachMayUseWhole) {
    int reached = 0;
    Start(TaskId::Background, [&] { reached = Descend(3'000, [] { YieldPoint(); }); });
    // Read while the job is still there, since its task is gone once it has ended.
    const void* first = scheduler().task(TaskId::Background)->stack().base;
    RunUntilIdle();
    EXPECT_EQ(reached, 3'000);

    Start(TaskId::Background, [&] {
        Descend(3'000, [] {
            for (;;)
                YieldPoint();
        });
    });
    EXPECT_EQ(scheduler().task(TaskId::Background)->stack().base, first);
    // Gives the job a slice, so that the cancel finds it running and not merely waiting to start.
    scheduler().runBackgroundTasks(5);
    EXPECT_EQ(scheduler().endTaskById(TaskId::Background, CancelReason::Superseded), 1);

    reached = 0;
    // Twice as deep as the jobs before, about 6 MB, and under another id: the stack follows the
    // order of the jobs and not their kind.
    Start(TaskId::Worker, [&] { reached = Descend(6'000, [] {}); });
    EXPECT_EQ(scheduler().task(TaskId::Worker)->stack().base, first);
    RunUntilIdle();
    EXPECT_EQ(reached, 6'000);
}

TEST_F(TaskTest, EventsWakeTheirWaiters) {
    EngineEvent event;
    // Nobody waits yet, so the signal is stored. The first wait below passes at once because of
    // it, and the second has to block.
    scheduler().signalEngineEvent(event);
    EXPECT_TRUE(event.signalled) << "a signal without waiters is kept";
    std::vector<int> steps;
    Start(TaskId::Request, [&] {
        scheduler().waitEngineEvent(event);  // consumes the kept signal
        steps.push_back(1);
        scheduler().waitEngineEvent(event);
        steps.push_back(2);
    });
    RunUntilIdle();
    EXPECT_EQ(steps, std::vector<int>{1});
    EXPECT_FALSE(scheduler().isTaskActive(TaskId::Request) &&
                 scheduler().task(TaskId::Request)->isRunning() && steps.size() == 2);
    // Now there is a waiter, so the signal releases it and the job runs to its end.
    scheduler().signalEngineEvent(event);
    RunUntilIdle();
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

// A handler that returns normally ends the matter in its own scope. Rethrow sends the same code
// on, skipping the rest of the enclosing body.
TEST_F(TaskTest, RethrowHandsTheCodeToTheEnclosingScope) {
    std::vector<std::string> handled;
    Start(TaskId::Worker, [&] {
        zem_try(
            [&] {
                zem_try(
                    [&] {
                        CancelAtYield(1, static_cast<int>(CancelReason::Superseded));
                        YieldPoint();
                    },
                    [&](int code) {
                        handled.push_back("inner " + std::to_string(code));
                        Rethrow();
                    });
                handled.push_back("not reached");
            },
            [&](int code) { handled.push_back("outer " + std::to_string(code)); });
    });
    RunUntilIdle();
    EXPECT_EQ(handled, (std::vector<std::string>{"inner 2", "outer 2"}));
}

TEST_F(TaskTest, FailedContainerGrowthUnwindsThroughTheStandardLibrary) {
    const size_t usedBefore = GetHeapUsed();
    int endCode = -100;
    size_t reached = 0;
    Start(TaskId::Worker, [&] {
        Vector<Vector<int>> rows;
        // Counts from here: each row takes one allocation and the growing outer vector takes more,
        // so the failure comes before 40 rows, with many already built.
        FailAllocationAt(40);
        for (;;) {
            rows.emplace_back(8, 1);
            // Updated only after a row is complete, so it holds the number of rows that the raise
            // had to destroy.
            reached = rows.size();
        }
    });
    RecordEndOf(TaskId::Worker, endCode);
    RunUntilIdle();
    EXPECT_EQ(endCode, kEngineExceptionCode);
    EXPECT_GT(reached, 10u);
    EXPECT_EQ(GetHeapUsed(), usedBefore);
}

TEST_F(TaskTest, ACancelReachesAJobThatHasNotRunYet) {
    bool ran = false;
    int endCode = -100;
    Start(TaskId::Worker, [&] { ran = true; });
    RecordEndOf(TaskId::Worker, endCode);
    EXPECT_TRUE(scheduler().isTaskActive(TaskId::Worker));
    // There is no stack to unwind yet, but the cleanup still has to hear of the end and its code.
    EXPECT_EQ(scheduler().endTaskById(TaskId::Worker, CancelReason::Superseded), 1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(endCode, 2);
    EXPECT_FALSE(scheduler().isTaskActive(TaskId::Worker));
}

TEST_F(TaskTest, TryYieldReportsACancelThatTheNextYieldPointThrows) {
    std::vector<std::string> steps;
    Start(TaskId::Worker, [&] {
        zem_try(
            [&] {
                // The cancel is due at the first yield, which is the TryYield below. That call
                // reports it by its result and leaves it pending, because raising through a
                // library's own frames would skip that library's cleanup.
                CancelAtYield(1, static_cast<int>(CancelReason::Superseded));
                // As inside a library's callback: the cancel only makes the library stop.
                if (TryYield() == YieldStatus::Cancelled) steps.push_back("library stopped");
                // Back in the job's own code the pending cancel is raised, and the handler gets
                // code 2.
                YieldPoint();
                steps.push_back("not reached");
            },
            [&](int code) { steps.push_back("landed " + std::to_string(code)); });
    });
    RunUntilIdle();
    EXPECT_EQ(steps, (std::vector<std::string>{"library stopped", "landed 2"}));
}

TEST(TickSlice, GrowsWithTheTimeSinceTheLastRequest) {
    const struct {
        uint32_t since;
        uint32_t slice;
    } cases[] = {{0, 20},    {99, 20},     {100, 40},    {500, 120},
                 {501, 100}, {1'000, 150}, {2'500, 200}, {10'000, 250}};
    for (const auto& [since, slice] : cases)
        EXPECT_EQ(TickSlice(since, true, false), slice) << since;
    // Either flag alone holds the slice at 20, however long ago the last request was.
    EXPECT_EQ(TickSlice(10'000, false, false), 20u);
    EXPECT_EQ(TickSlice(10'000, true, true), 20u);
}

}  // namespace
}  // namespace kx
