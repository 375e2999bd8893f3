#pragma once
// Frame tasks (coroutines), delayed calls and the main-thread queue, all owned by a Scope.
//
//   Task<> GetRoomDetailsCo() {
//       HttpResponse reply = co_await Fetch(http, request);   // engine/Fetch.h
//       co_await Seconds(1.0);
//   }
//   scope_.Start(GetRoomDetailsCo());                 // runs at once up to its first wait
//   scope_.Invoke("HideLoadingScreen", 1.0, [this] { HideLoadingScreen(); });
//   scope_.Post([this] { DisableAllTickets(); });      // from any thread
//
// Destroying the Scope destroys its coroutine frames (cancelling requests in flight), its
// delayed calls and the work it posted that has not run yet.

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Coroutine.h"

namespace housie::engine {

using Micros = std::chrono::microseconds;

struct FrameTime {
    std::int64_t frame = 0;  // number of the frame being run
    Micros now{0};           // the platform clock at the start of that frame
};

constexpr Micros ToMicros(double seconds) {
    return Micros(static_cast<std::int64_t>(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5)));
}

// What a suspended task waits for; polled once per frame by the scheduler.
class WaitCondition {
  public:
    virtual ~WaitCondition() = default;
    virtual bool Ready(const FrameTime& time) const = 0;
};

namespace detail {

struct PromiseBase {
    PromiseBase* root = this;         // the top-level task of an await chain
    coroutine_handle<> continuation;  // the awaiting task, when awaited
    std::exception_ptr error;
    // Only meaningful on the root: the innermost suspended coroutine and its wait.
    coroutine_handle<> leaf;
    const WaitCondition* wait = nullptr;
    const FrameTime* clock = nullptr;  // set by the owning scope

    suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        coroutine_handle<> await_suspend(coroutine_handle<P> h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> result;
    void return_value(T value) { result = std::move(value); }
};

template <>
struct Promise<void> : PromiseBase {
    void return_void() noexcept {}
};

}  // namespace detail

// A frame task. Lazily started: by Scope::Start, or by co_await from another task.
template <class T = void>
class [[nodiscard]] Task {
  public:
    struct promise_type : detail::Promise<T> {
        Task get_return_object() {
            return Task(coroutine_handle<promise_type>::from_promise(*this));
        }
    };
    using Handle = coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    // Awaiting a task runs it inside the awaiting one; the result (or exception) comes back.
    bool await_ready() const noexcept { return false; }
    template <class P>
    coroutine_handle<> await_suspend(coroutine_handle<P> parent) noexcept {
        auto& child = handle_.promise();
        child.continuation = parent;
        child.root = parent.promise().root;
        return handle_;
    }
    T await_resume() {
        auto& p = handle_.promise();
        if (p.error) {
            std::rethrow_exception(p.error);
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*p.result);
        }
    }

    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Task(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

namespace detail {

// Base of the awaitables that suspend the whole task until a condition holds.
template <class Derived>
struct WaitAwaiter : WaitCondition {
    std::int64_t suspendedFrame = 0;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(coroutine_handle<P> h) noexcept {
        PromiseBase* root = h.promise().root;
        root->leaf = h;
        root->wait = this;
        suspendedFrame = root->clock ? root->clock->frame : 0;
        static_cast<Derived*>(this)->OnSuspend(root->clock);
    }
    void OnSuspend(const FrameTime*) {}
};

}  // namespace detail

// Resumes in the next frame.
struct NextFrame : detail::WaitAwaiter<NextFrame> {
    bool Ready(const FrameTime& t) const override { return t.frame > suspendedFrame; }
    void await_resume() const noexcept {}
};

// Resumes in the first later frame at least `seconds` after the suspension.
struct Seconds : detail::WaitAwaiter<Seconds> {
    explicit Seconds(double seconds) : delay(ToMicros(seconds)) {}
    void OnSuspend(const FrameTime* clock) { until = (clock ? clock->now : Micros{0}) + delay; }
    bool Ready(const FrameTime& t) const override {
        return t.frame > suspendedFrame && t.now >= until;
    }
    void await_resume() const noexcept {}
    Micros delay;
    Micros until{0};
};

class IScheduler;

// The owner of an object's frame tasks, delayed calls and posted work.
class Scope {
  public:
    explicit Scope(IScheduler& scheduler);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Runs the task at once up to its first wait; it is then resumed by the frame loop.
    void Start(Task<> task);
    // Runs `call` in the first frame at least `seconds` later; 0 means the next frame.
    void Invoke(std::string name, double seconds, std::function<void()> call);
    // Queues `work` to run on the main thread in the frame's queue phase. Any thread.
    void Post(std::function<void()> work);

    std::size_t RunningTasks() const { return tasks_.size(); }
    std::uint64_t Id() const { return id_; }

    // Frame-loop phases; called by the scheduler.
    void RunDueCalls(const FrameTime& time);
    void ResumeTasks(const FrameTime& time);

  private:
    struct DelayedCall {
        std::string name;
        Micros due;
        std::int64_t earliestFrame;
        std::uint64_t order;
        std::function<void()> call;
    };
    struct Running {
        detail::PromiseBase* promise;
        coroutine_handle<> handle;
    };
    void Resume(std::size_t index);
    void Reap();

    IScheduler& scheduler_;
    std::uint64_t id_;
    std::vector<Running> tasks_;
    std::vector<DelayedCall> calls_;
    std::uint64_t nextOrder_ = 0;
    bool resuming_ = false;
};

// The engine's side of scopes; controllers only see Scope.
class IScheduler {
  public:
    virtual ~IScheduler() = default;
    virtual const FrameTime& Time() const = 0;
    virtual std::uint64_t Attach(Scope& scope) = 0;
    virtual void Detach(Scope& scope) = 0;
    virtual void Post(std::uint64_t owner, std::function<void()> work) = 0;
    // Logs a task that ended with an exception.
    virtual void ReportTaskFailure(const std::string& what) = 0;
};

}  // namespace housie::engine
