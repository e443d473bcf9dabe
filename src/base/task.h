// Cooperative tasks. The engine has no threads: long work runs in job tasks, each on its
// own guarded 8 MB stack, and the host's own stack is the main task. Tasks switch only at
// yield points, event waits, RunBackgroundTasks and RunOnMainTask; the main task hands
// out processor time on each timer tick through RunBackgroundTasks, and anything that
// must reach the host (every result, every Java call) runs on the main task through
// RunOnMainTask.
//
// The run list is a circle whose head is the running task. A task that ends, or that is
// cancelled and unwound, moves to the idle list until its slot is ended.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "base/yield.h"
#include "port/stack_memory.h"

namespace kx {

namespace detail {
struct TryFrame;
}

enum class TaskId : uint8_t { Request = 0, Background = 1, Worker = 2 };
inline constexpr int kTaskSlotCount = 3;

// Cancel reasons, delivered to the task's scopes as the exception code. Exception and
// Close unwind to the task's outermost scope, the others land in the innermost one.
enum class CancelReason : int { EndTask = 0, Exception = 1, Superseded = 2, Close = 3 };

// Runs when its task's body ends, with the code the task's outermost scope received
// (0 when the body completed); destroyed right after.
class TaskCleanup {
  public:
    virtual ~TaskCleanup() = default;
    virtual void taskEnded(int code) = 0;
};

struct TaskList {
    class EngineTask* head = nullptr;
};

// The scopes of one task, as zem_try links them.
struct TaskScopes {
    detail::TryFrame* innermost = nullptr;
    detail::TryFrame* handling = nullptr;   // whose handler runs now
    detail::TryFrame* callCatch = nullptr;  // catch point of API calls and view queries
};

class EngineTask {
  public:
    explicit EngineTask(TaskId id) : id_(id) {}
    virtual ~EngineTask();
    EngineTask(const EngineTask&) = delete;
    EngineTask& operator=(const EngineTask&) = delete;

    // The task's body. It may raise; its outermost scope is the task's own.
    virtual void run() = 0;

    TaskId id() const { return id_; }
    // From start until the body ends or the task is cancelled.
    bool isRunning() const { return isRunning_; }
    bool yieldAllowed() const { return yieldAllowed_; }
    void setYieldAllowed(bool allowed) { yieldAllowed_ = allowed; }
    void setCleanup(std::unique_ptr<TaskCleanup> cleanup) { cleanup_ = std::move(cleanup); }
    EngineTask* creator() const { return creator_; }
    TaskScopes& scopes() { return scopes_; }
    // The job's own stack; empty for the main task.
    const port::StackRegion& stack() const { return stack_; }

  private:
    friend class TaskScheduler;
    friend struct TaskEntryPoint;

    void* context_ = nullptr;  // the saved machine context while the task is not running
    port::StackRegion stack_;
    const void* stackBottom_ = nullptr;  // as the address sanitizer knows the stack
    size_t stackBytes_ = 0;
    const char* deepestSwitch_ = nullptr;  // the lowest frame it switched away from (sanitizer builds)
    TaskScopes scopes_;
    std::unique_ptr<TaskCleanup> cleanup_;
    EngineTask* creator_ = nullptr;
    EngineTask* next_ = nullptr;
    EngineTask* previous_ = nullptr;
    TaskList* list_ = nullptr;
    int cancelReason_ = 0;
    TaskId id_;
    bool cancelPending_ = false;
    bool cancelled_ = false;
    bool isRunning_ = false;
    bool finished_ = false;
    bool yieldAllowed_ = true;
};

// An event that tasks wait on. With manualReset it stays signalled for every waiter.
struct EngineEvent {
    bool signalled = false;
    bool manualReset = false;
    TaskList waiters;
};

class TaskScheduler {
  public:
    TaskScheduler();
    ~TaskScheduler();

    // From initialisation until teardown. Start forgets a deferred call and a round's stop left
    // from before; stop ends every job with the close reason and returns the stack kept for the
    // next job.
    void start();
    void stop();
    bool running() const { return running_; }

    EngineTask& mainTask() { return main_; }
    EngineTask& current() { return *runList_.head; }
    bool onMainTask() const { return runList_.head == &main_; }

    // Ends the job in `slot`, then starts `job` there: it runs from the scheduler's next
    // round. False when its stack cannot be had.
    bool startJob(TaskId slot, std::unique_ptr<EngineTask> job);
    // Cancels the slot's job with `reason` unless it is idle, then destroys it. Returns 1
    // when a job was cancelled, else 0.
    int endTaskById(TaskId slot, CancelReason reason);
    bool isTaskActive(TaskId slot) const;
    EngineTask* task(TaskId slot) const;

    // Switches to `target`, or to the next task of the run list; returns when something
    // switches back. With the running task alone, does nothing.
    void yieldToTask(EngineTask* target = nullptr);
    // As yieldToTask, but a cancel that arrived meanwhile is reported, not thrown.
    YieldStatus tryYieldToTask(EngineTask* target = nullptr);
    // As yieldToTask; a switch to the main task also ends the round of background slices.
    void switchToTask(EngineTask& target);
    // Gives the processor back to the main task.
    void switchToMain();
    // Runs the other tasks for up to `milliseconds` (main task only).
    void runBackgroundTasks(uint32_t milliseconds);
    // Runs call(argument) on the main task's stack, at once when it is running.
    void runOnMainTask(void (*call)(void*), void* argument);
    template <class Call>
    void runOnMainTask(Call&& call) {
        runOnMainTask([](void* p) { (*static_cast<std::remove_reference_t<Call>*>(p))(); }, &call);
    }

    void waitEngineEvent(EngineEvent& event);
    void signalEngineEvent(EngineEvent& event);

    // The slow half of the yield point: yields when the running job's share of the slice
    // is spent; throws (or reports) a cancel.
    void yieldPoint();
    YieldStatus tryYieldPoint();

    bool stopRound = false;        // the main task wants control back
    bool finalisePending = false;  // a raise asked for the engine to be finalised

  private:
    struct DeferredCall {
        EngineTask* caller = nullptr;
        void (*call)(void*) = nullptr;
        void* argument = nullptr;
    };
    class MainTask final : public EngineTask {
      public:
        MainTask() : EngineTask(TaskId::Request) {}
        void run() override {}
    };

    friend struct TaskEntryPoint;

    void runTaskBody(EngineTask& task);
    [[noreturn]] void finishTask(EngineTask& task);
    void switchTaskContext(EngineTask& from, EngineTask& to);
    // Runs a task on its own stack from the creator's until it first switches back.
    void startTask(EngineTask& task, EngineTask& creator);
    void resumed(EngineTask& task, YieldStatus* report);
    void beginQuantum(EngineTask& to);
    bool quantumOver() const;
    int cancelTask(EngineTask& task, CancelReason reason);
    void endTask(TaskId slot);
    void linkTask(EngineTask& task, TaskList& list);
    void linkBehindHead(EngineTask& task, TaskList& list);
    static void unlinkTask(EngineTask& task);
    // A stack for a new job: the one kept from a job that ended, else a new region.
    port::StackRegion takeStack();
    // Keeps the stack of a job that ended for the next job, when none is kept yet.
    void keepStack(EngineTask& job);
    void releaseSpareStack();
    static void noteSwitchDepth(EngineTask& task);

    MainTask main_;
    TaskList runList_;
    TaskList idleTasks_;
    std::unique_ptr<EngineTask> slots_[kTaskSlotCount];
    DeferredCall deferred_;
    uint32_t sliceEnd_ = 0;  // in ticks (microseconds)
    uint32_t quantum_ = 0;   // microseconds a job may run before it passes the processor on
    uint32_t quantumEnd_ = 0;
    bool inRound_ = false;
    bool running_ = false;
    // One job after another is the common pattern: the stack of the last job that ended is kept
    // for the next, instead of mapping and clearing a new one each time.
    port::StackRegion spareStack_;
    const char* spareUsedFrom_ = nullptr;  // no frame of its last job lay below (sanitizer builds)
};

TaskScheduler& GetTaskScheduler();

// The tick slice in milliseconds, from the time since the last request was posted.
uint32_t TickSlice(uint32_t millisecondsSinceRequest, bool backgroundLoading, bool reducedFrame);

}  // namespace kx
