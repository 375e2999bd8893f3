#pragma once
// A socket's loop on an Asio io_context: the native client's I/O thread runs it.

#include <boost/asio/io_context.hpp>
#include <functional>
#include <memory>

#include "adapters/sio/Loop.h"

namespace housie::sio {

class AsioLoop final : public Loop {
  public:
    // `io` outlives the loop and every timer it made.
    explicit AsioLoop(boost::asio::io_context& io) : io_(io) {}

    void Post(std::function<void()> work) override;
    bool InLoop() const override;
    std::unique_ptr<LoopTimer> NewTimer() override;

  private:
    boost::asio::io_context& io_;
};

}  // namespace housie::sio
