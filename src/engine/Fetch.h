#pragma once
// A frame-task wait on an HTTP transfer.
//
//   HttpRequest request = ...;                 // a named local, see below
//   HttpResponse reply = co_await Fetch(http, std::move(request));
//
// Build a request as a named local before `co_await Fetch(http, std::move(request))`: GCC 12
// destroys class temporaries inside a co_await expression twice.

#include <memory>
#include <utility>

#include "engine/Scheduler.h"
#include "platform/Http.h"

namespace housie::engine {

// Starts a transfer and resumes once it has completed; destroying the waiting task cancels it.
struct Fetch : detail::WaitAwaiter<Fetch> {
    Fetch(platform::IHttpClient& client, platform::HttpRequest request)
        : transfer(client.Start(std::move(request))) {}
    bool Ready(const FrameTime&) const override { return !transfer || transfer->Done(); }
    platform::HttpResponse await_resume() const {
        return transfer ? transfer->Response() : platform::HttpResponse{.networkError = true};
    }
    std::shared_ptr<platform::IHttpTransfer> transfer;
};

}  // namespace housie::engine
