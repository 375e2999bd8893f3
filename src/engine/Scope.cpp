#include <algorithm>

#include "engine/Scheduler.h"

namespace housie::engine {

Scope::Scope(IScheduler& scheduler) : scheduler_(scheduler), id_(scheduler.Attach(*this)) {}

Scope::~Scope() {
    scheduler_.Detach(*this);
    for (auto& task : tasks_) {
        task.handle.destroy();
    }
}

void Scope::Start(Task<> task) {
    auto handle = task.Release();
    detail::PromiseBase* promise = &handle.promise();
    promise->clock = &scheduler_.Time();
    promise->leaf = handle;
    tasks_.push_back({promise, handle});
    Resume(tasks_.size() - 1);
    if (!resuming_) {
        Reap();
    }
}

void Scope::Invoke(std::string name, double seconds, std::function<void()> call) {
    const FrameTime& now = scheduler_.Time();
    calls_.push_back({std::move(name), now.now + ToMicros(seconds), now.frame + 1, nextOrder_++,
                      std::move(call)});
}

void Scope::Post(std::function<void()> work) {
    scheduler_.Post(id_, std::move(work));
}

void Scope::RunDueCalls(const FrameTime& time) {
    // Calls scheduled while these run wait for a later frame (their earliest frame is next).
    std::vector<DelayedCall> due;
    auto split = std::stable_partition(calls_.begin(), calls_.end(), [&](const DelayedCall& c) {
        return !(c.earliestFrame <= time.frame && c.due <= time.now);
    });
    std::move(split, calls_.end(), std::back_inserter(due));
    calls_.erase(split, calls_.end());
    std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& call : due) {
        call.call();
    }
}

void Scope::ResumeTasks(const FrameTime& time) {
    // Tasks started during this phase have already run to their first wait.
    const std::size_t count = tasks_.size();
    resuming_ = true;
    for (std::size_t i = 0; i < count; ++i) {
        const detail::PromiseBase* p = tasks_[i].promise;
        if (!tasks_[i].handle.done() && p->wait != nullptr && p->wait->Ready(time)) {
            Resume(i);
        }
    }
    resuming_ = false;
    Reap();
}

void Scope::Resume(std::size_t index) {
    detail::PromiseBase* p = tasks_[index].promise;
    p->wait = nullptr;
    p->leaf.resume();
}

void Scope::Reap() {
    std::erase_if(tasks_, [this](Running& task) {
        if (!task.handle.done()) {
            return false;
        }
        if (task.promise->error) {
            try {
                std::rethrow_exception(task.promise->error);
            } catch (const std::exception& e) {
                scheduler_.ReportTaskFailure(e.what());
            } catch (...) {
                scheduler_.ReportTaskFailure("unknown exception");
            }
        }
        task.handle.destroy();
        return true;
    });
}

}  // namespace housie::engine
