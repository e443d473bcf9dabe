// The scheduler. Contexts switch with Boost.Context's fcontext; under AddressSanitizer
// every switch is announced, so that the sanitizer knows which stack is live.
#include "base/task.h"

#include <algorithm>
#include <boost/context/detail/fcontext.hpp>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "base/fault_injection.h"
#include "base/zem_try.h"
#include "port/porting.h"

#if KX_SANITIZE
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace kx {

namespace fctx = boost::context::detail;

namespace {

// A job's share of a slice never falls below this, so that switching does not eat it.
constexpr uint32_t kShortestQuantum = 1'000;
// A job switched to outside a timer round runs this long before passing on.
constexpr uint32_t kDefaultQuantum = 20'000;

bool TickReached(uint32_t now, uint32_t deadline) {
    return static_cast<int32_t>(now - deadline) >= 0;
}

[[noreturn]] void Abort(const char* why) {
    BTrace("%s", why);
    std::abort();
}

}  // namespace

// Frames abandoned on a stack leave their poisoned red zones behind; the next stack
// mapped at the same addresses must not inherit them.
void ForgetStackPoison(const port::StackRegion& stack) {
#if KX_SANITIZE
    if (stack.base) ASAN_UNPOISON_MEMORY_REGION(stack.base, stack.size);
#else
    (void)stack;
#endif
}

namespace {

// A kept stack needs clearing only where its last job had frames: from the deepest point at which
// that job switched away up to the top. Frames that return clear their own red zones, and those
// that a jump abandons are cleared where it lands, so no poison lies deeper.
void ForgetStackPoisonFrom(const port::StackRegion& stack, const char* from) {
#if KX_SANITIZE
    constexpr uintptr_t kPage = 4096;
    char* base = static_cast<char*>(stack.base);
    char* top = base + stack.size;
    const auto start = reinterpret_cast<uintptr_t>(from) & ~(kPage - 1);
    if (!from || start < reinterpret_cast<uintptr_t>(base) || from >= top) {
        ForgetStackPoison(stack);
        return;
    }
    char* low = base + (start - reinterpret_cast<uintptr_t>(base));
    ASAN_UNPOISON_MEMORY_REGION(low, static_cast<size_t>(top - low));
#else
    (void)stack;
    (void)from;
#endif
}

}  // namespace

EngineTask::~EngineTask() {
    ForgetStackPoison(stack_);
    port::ReleaseStack(stack_);
}

// The first code that runs on a new task's stack.
struct TaskEntryPoint {
    static void Enter(fctx::transfer_t transfer) {
        TaskScheduler& scheduler = GetTaskScheduler();
        auto* from = static_cast<EngineTask*>(transfer.data);
        from->context_ = transfer.fctx;
#if KX_SANITIZE
        __sanitizer_finish_switch_fiber(nullptr, &from->stackBottom_, &from->stackBytes_);
#endif
        EngineTask& task = scheduler.current();
        scheduler.runTaskBody(task);
        scheduler.finishTask(task);
    }
};

TaskScheduler::TaskScheduler() {
    main_.setYieldAllowed(false);
    main_.isRunning_ = true;
    linkTask(main_, runList_);
}

TaskScheduler::~TaskScheduler() {
    releaseSpareStack();
}

TaskScheduler& GetTaskScheduler() {
    static TaskScheduler scheduler;
    return scheduler;
}

void TaskScheduler::start() {
    deferred_ = DeferredCall{};
    stopRound = false;
    running_ = true;
}

void TaskScheduler::stop() {
    for (int slot = 0; slot < kTaskSlotCount; ++slot)
        endTaskById(static_cast<TaskId>(slot), CancelReason::Close);
    releaseSpareStack();
    running_ = false;
}

// Lists -------------------------------------------------------------------------------

void TaskScheduler::unlinkTask(EngineTask& task) {
    TaskList* list = task.list_;
    if (!list) return;
    if (task.next_ == &task) {
        list->head = nullptr;
    } else {
        task.previous_->next_ = task.next_;
        task.next_->previous_ = task.previous_;
        if (list->head == &task) list->head = task.next_;
    }
    task.next_ = task.previous_ = nullptr;
    task.list_ = nullptr;
}

void TaskScheduler::linkBehindHead(EngineTask& task, TaskList& list) {
    unlinkTask(task);
    task.list_ = &list;
    if (!list.head) {
        task.next_ = task.previous_ = &task;
        list.head = &task;
        return;
    }
    EngineTask* head = list.head;
    task.next_ = head;
    task.previous_ = head->previous_;
    head->previous_->next_ = &task;
    head->previous_ = &task;
}

void TaskScheduler::linkTask(EngineTask& task, TaskList& list) {
    linkBehindHead(task, list);
    list.head = &task;
}

// Switching ---------------------------------------------------------------------------

// Called from the switch, so that its own frame, and every frame of the task that stays behind,
// lies above this one.
[[gnu::noinline]] void TaskScheduler::noteSwitchDepth(EngineTask& task) {
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    if (!task.deepestSwitch_ || here < task.deepestSwitch_) task.deepestSwitch_ = here;
}

void TaskScheduler::switchTaskContext(EngineTask& from, EngineTask& to) {
#if KX_SANITIZE
    if (from.stack_.base) noteSwitchDepth(from);
    void* fakeStack = nullptr;
    __sanitizer_start_switch_fiber(from.finished_ ? nullptr : &fakeStack, to.stackBottom_, to.stackBytes_);
#endif
    const fctx::transfer_t transfer = fctx::jump_fcontext(to.context_, &from);
    auto* previous = static_cast<EngineTask*>(transfer.data);
    previous->context_ = transfer.fctx;
#if KX_SANITIZE
    __sanitizer_finish_switch_fiber(fakeStack, &previous->stackBottom_, &previous->stackBytes_);
#endif
}

void TaskScheduler::beginQuantum(EngineTask& to) {
    if (&to == &main_) return;
    const uint32_t now = BGetTickCount();
    quantumEnd_ = now + (inRound_ ? quantum_ : kDefaultQuantum);
    if (inRound_ && TickReached(quantumEnd_, sliceEnd_)) quantumEnd_ = sliceEnd_;
}

bool TaskScheduler::quantumOver() const {
    return TickReached(BGetTickCount(), quantumEnd_);
}

// What a task meets when it runs again: a cancel, or (on the main task) a call that a
// job handed over.
void TaskScheduler::resumed(EngineTask& task, YieldStatus* report) {
    if (task.cancelPending_) {
        if (report) {
            *report = YieldStatus::Cancelled;
            detail::ForceYieldCheck();
            return;
        }
        task.cancelPending_ = false;
        task.yieldAllowed_ = false;
        ThrowTaskCancel(task.cancelReason_);
    }
    if (&task == &main_ && deferred_.call) {
        const DeferredCall call = deferred_;
        deferred_ = {};
        call.call(call.argument);
    }
}

YieldStatus TaskScheduler::tryYieldToTask(EngineTask* target) {
    YieldStatus status = YieldStatus::Continue;
    EngineTask& from = current();
    EngineTask& to = target ? *target : *from.next_;
    if (&to != &from) {
        runList_.head = &to;
        beginQuantum(to);
        switchTaskContext(from, to);
    }
    resumed(from, &status);
    return status;
}

void TaskScheduler::yieldToTask(EngineTask* target) {
    EngineTask& from = current();
    EngineTask& to = target ? *target : *from.next_;
    if (&to == &from) return;
    runList_.head = &to;
    beginQuantum(to);
    switchTaskContext(from, to);
    resumed(from, nullptr);
}

void TaskScheduler::switchToTask(EngineTask& target) {
    // Back on the main task, the round of background slices ends with this switch.
    if (&target == &main_) stopRound = true;
    yieldToTask(&target);
}

void TaskScheduler::switchToMain() {
    switchToTask(main_);
}

void TaskScheduler::runBackgroundTasks(uint32_t milliseconds) {
    if (!running_ || !onMainTask()) return;
    stopRound = false;
    int jobs = 0;
    for (EngineTask* task = main_.next_; task != &main_; task = task->next_)
        ++jobs;
    if (jobs == 0) return;
    const uint32_t start = BGetTickCount();
    const uint32_t slice = milliseconds * kMicrosecondsPerMillisecond;
    sliceEnd_ = start + slice;
    quantum_ = std::max(kShortestQuantum, slice / jobs);
    inRound_ = true;
    do {
        yieldToTask(nullptr);
    } while (!stopRound && main_.next_ != &main_ && BGetElapsedTime(start) <= milliseconds);
    inRound_ = false;
}

void TaskScheduler::runOnMainTask(void (*call)(void*), void* argument) {
    if (!running_ || onMainTask()) {
        call(argument);
        return;
    }
    deferred_ = {.caller = &current(), .call = call, .argument = argument};
    switchToMain();
}

// Task life ---------------------------------------------------------------------------

void TaskScheduler::runTaskBody(EngineTask& task) {
    bool endedUnstarted = false;
    int code = zem_try(
        [&] {
            // A new task waits for the scheduler to give it its first slice. One ended before
            // that has begun nothing, and leaves without unwinding.
            if (EngineTask* creator = task.creator_) {
                if (creator == &main_) stopRound = true;
                if (tryYieldToTask(creator) == YieldStatus::Cancelled) {
                    endedUnstarted = true;
                    return;
                }
            }
            task.run();
        },
        [](int) {});
    // Its end hears the cancel, as from one thrown.
    if (endedUnstarted) code = task.cancelReason_;
    if (task.cleanup_) {
        task.cleanup_->taskEnded(code);
        task.cleanup_.reset();
    }
}

void TaskScheduler::finishTask(EngineTask& task) {
    task.finished_ = true;
    task.isRunning_ = false;
    unlinkTask(task);  // its successor becomes the running task
    linkTask(task, idleTasks_);
    EngineTask& next = current();
    beginQuantum(next);
    switchTaskContext(task, next);
    Abort("a finished task was resumed\n");
}

port::StackRegion TaskScheduler::takeStack() {
    port::StackRegion stack = std::exchange(spareStack_, {});
    if (stack.base) {
        ForgetStackPoisonFrom(stack, std::exchange(spareUsedFrom_, nullptr));
        return stack;
    }
    stack = port::ReserveStack();
    ForgetStackPoison(stack);
    return stack;
}

void TaskScheduler::releaseSpareStack() {
    const port::StackRegion stack = std::exchange(spareStack_, {});
    ForgetStackPoisonFrom(stack, std::exchange(spareUsedFrom_, nullptr));
    port::ReleaseStack(stack);
}

void TaskScheduler::keepStack(EngineTask& job) {
    // Only a job whose body is over holds no frame that still runs on its stack.
    if (!job.finished_ || spareStack_.base || !job.stack_.base) return;
    spareStack_ = std::exchange(job.stack_, {});
    spareUsedFrom_ = job.deepestSwitch_;
}

bool TaskScheduler::startJob(TaskId slot, std::unique_ptr<EngineTask> job) {
    endTask(slot);
    job->stack_ = takeStack();
    if (!job->stack_.base) return false;
    EngineTask& task = *job;
    slots_[static_cast<int>(slot)] = std::move(job);
    startTask(task, current());
    return true;
}

void TaskScheduler::startTask(EngineTask& task, EngineTask& creator) {
    task.stackBottom_ = task.stack_.base;
    task.stackBytes_ = task.stack_.size;
    char* top = static_cast<char*>(task.stack_.base) + task.stack_.size;
    task.context_ = fctx::make_fcontext(top, task.stack_.size, &TaskEntryPoint::Enter);
    task.creator_ = &creator;
    linkTask(task, runList_);
    task.isRunning_ = true;
    switchTaskContext(creator, task);
    creator.cancelPending_ = false;
}

int TaskScheduler::cancelTask(EngineTask& task, CancelReason reason) {
    if (&task == &current()) return 0;
    task.isRunning_ = false;
    task.cancelled_ = true;
    task.cancelPending_ = true;
    task.cancelReason_ = static_cast<int>(reason);
    linkBehindHead(task, runList_);
    if (&task == &main_) stopRound = true;
    yieldToTask(&task);
    linkTask(task, idleTasks_);
    return 1;
}

void TaskScheduler::endTask(TaskId slot) {
    std::unique_ptr<EngineTask>& job = slots_[static_cast<int>(slot)];
    if (!job) return;
    if (!job->finished_) cancelTask(*job, job->isRunning_ ? CancelReason::EndTask : CancelReason::Close);
    // A job that still holds frames would lose their destructors with its stack.
    if (!job->finished_) cancelTask(*job, CancelReason::Close);
    if (!job->finished_) Abort("a cancelled task would not end\n");
    unlinkTask(*job);
    keepStack(*job);
    job.reset();
}

int TaskScheduler::endTaskById(TaskId slot, CancelReason reason) {
    const int index = static_cast<int>(slot);
    if (index < 0 || index >= kTaskSlotCount || !slots_[index]) return 0;
    const int cancelled = isTaskActive(slot) ? cancelTask(*slots_[index], reason) : 0;
    endTask(slot);
    return cancelled;
}

bool TaskScheduler::isTaskActive(TaskId slot) const {
    const EngineTask* job = task(slot);
    return job && job->list_ != &idleTasks_;
}

EngineTask* TaskScheduler::task(TaskId slot) const {
    const int index = static_cast<int>(slot);
    return index >= 0 && index < kTaskSlotCount ? slots_[index].get() : nullptr;
}

// Events ------------------------------------------------------------------------------

void TaskScheduler::waitEngineEvent(EngineEvent& event) {
    if (event.signalled) {
        event.signalled = event.manualReset;
        return;
    }
    EngineTask& task = current();
    if (&task == &main_) Abort("the main task cannot wait\n");
    if (task.cancelled_) ThrowTaskCancel(static_cast<int>(CancelReason::Close));
    linkTask(task, event.waiters);  // the run list's head moves on to the successor
    EngineTask& next = current();
    beginQuantum(next);
    switchTaskContext(task, next);
    resumed(task, nullptr);
}

void TaskScheduler::signalEngineEvent(EngineEvent& event) {
    event.signalled = true;
    if (!event.waiters.head) return;
    if (event.manualReset) {
        while (EngineTask* waiter = event.waiters.head)
            linkBehindHead(*waiter, runList_);
        return;
    }
    linkBehindHead(*event.waiters.head, runList_);
    event.signalled = false;
}

// Yield points ------------------------------------------------------------------------

void TaskScheduler::yieldPoint() {
    EngineTask& task = current();
    if (!running_ || &task == &main_ || !task.yieldAllowed_) return;
    if (task.cancelPending_) {
        resumed(task, nullptr);
        return;
    }
    if (int reason = 0; detail::TakeYieldFault(reason)) {
        task.yieldAllowed_ = false;
        ThrowTaskCancel(reason);
    }
    if (quantumOver()) yieldToTask(nullptr);
}

YieldStatus TaskScheduler::tryYieldPoint() {
    EngineTask& task = current();
    if (!running_ || &task == &main_ || !task.yieldAllowed_) return YieldStatus::Continue;
    if (task.cancelPending_) return YieldStatus::Cancelled;
    if (int reason = 0; detail::TakeYieldFault(reason)) {
        task.cancelPending_ = true;
        task.cancelReason_ = reason;
        detail::ForceYieldCheck();
        return YieldStatus::Cancelled;
    }
    return quantumOver() ? tryYieldToTask(nullptr) : YieldStatus::Continue;
}

// Timer pacing ------------------------------------------------------------------------

uint32_t TickSlice(uint32_t millisecondsSinceRequest, bool backgroundLoading, bool reducedFrame) {
    constexpr uint32_t kBaseSlice = 20;
    constexpr uint32_t kRampEnd = 500;
    constexpr uint32_t kLongestSlice = 250;
    const uint32_t t = millisecondsSinceRequest;
    if (!backgroundLoading || reducedFrame) return kBaseSlice;
    if (t <= kRampEnd) return (t / 100 + 1) * kBaseSlice;
    return std::min(t / 1000 * 50 + 100, kLongestSlice);
}

}  // namespace kx
